#include "os/TerminationWatch.h"

#include <atomic>
#include <windows.h>

namespace os {

namespace {

// The console calls its handlers on a thread of its own.
std::atomic<bool> g_requested{false};

BOOL WINAPI noteRequest(DWORD event)
{
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT && event != CTRL_CLOSE_EVENT)
        return FALSE;
    g_requested = true;
    return TRUE;
}

} // namespace

TerminationWatch::TerminationWatch()
{
    g_requested = false;
    SetConsoleCtrlHandler(noteRequest, TRUE);
}

TerminationWatch::~TerminationWatch() { SetConsoleCtrlHandler(noteRequest, FALSE); }

bool TerminationWatch::requested() const { return g_requested; }

} // namespace os
