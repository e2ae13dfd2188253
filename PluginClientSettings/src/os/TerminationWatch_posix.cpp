/*
 * Turns SIGINT and SIGTERM into a flag that requested() polls, and gives both signals back their
 * default action at the end.
 */
#include "os/TerminationWatch.h"

#include <csignal>

namespace os {

namespace {

volatile std::sig_atomic_t g_requested = 0;

void noteRequest(int) { g_requested = 1; }

} // namespace

TerminationWatch::TerminationWatch()
{
    // Cleared before the handlers go in, so that no request they catch is wiped out.
    g_requested = 0;
    std::signal(SIGINT, noteRequest);
    std::signal(SIGTERM, noteRequest);
}

TerminationWatch::~TerminationWatch()
{
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
}

bool TerminationWatch::requested() const { return g_requested != 0; }

} // namespace os
