/*
 * Clears the echo flag in a copy of the terminal's settings and puts the original back on
 * destruction; a null m_saved means nothing was changed, so the destructor does nothing.
 */
#include "os/EchoOff.h"

#include <cstdio>
#include <termios.h>
#include <unistd.h>

namespace os {

struct EchoOff::Saved
{
    termios settings{};
};

EchoOff::EchoOff()
{
    auto saved = std::make_unique<Saved>();
    if (!::isatty(STDIN_FILENO) || ::tcgetattr(STDIN_FILENO, &saved->settings) != 0)
        return;
    termios quiet = saved->settings;
    // Only ECHO is cleared, so line editing and signal keys still work.
    quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
    m_saved = std::move(saved);
}

EchoOff::~EchoOff()
{
    if (!m_saved)
        return;
    ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &m_saved->settings);
    std::fputc('\n', stderr);
}

bool EchoOff::onTerminal() const { return m_saved != nullptr; }

} // namespace os
