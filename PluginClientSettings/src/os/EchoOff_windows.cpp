#include "os/EchoOff.h"

#include <cstdio>
#include <windows.h>

namespace os {

struct EchoOff::Saved
{
    HANDLE input = INVALID_HANDLE_VALUE;
    DWORD mode = 0;
};

EchoOff::EchoOff()
{
    auto saved = std::make_unique<Saved>();
    saved->input = GetStdHandle(STD_INPUT_HANDLE);
    // Only a console has a mode; a pipe or a file fails here.
    if (saved->input == INVALID_HANDLE_VALUE || !GetConsoleMode(saved->input, &saved->mode))
        return;
    SetConsoleMode(saved->input, saved->mode & ~DWORD(ENABLE_ECHO_INPUT));
    m_saved = std::move(saved);
}

EchoOff::~EchoOff()
{
    if (!m_saved)
        return;
    SetConsoleMode(m_saved->input, m_saved->mode);
    std::fputc('\n', stderr);
}

bool EchoOff::onTerminal() const { return m_saved != nullptr; }

} // namespace os
