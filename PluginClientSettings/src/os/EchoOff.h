#pragma once

#include <memory>

namespace os {

// Turns the echo of standard input off for its lifetime, when standard input is a terminal (a console on
// Windows), and ends the hidden line on standard error when it gives the echo back.
class EchoOff
{
public:
    EchoOff();
    ~EchoOff();

    EchoOff(const EchoOff&) = delete;
    EchoOff& operator=(const EchoOff&) = delete;

    bool onTerminal() const;

private:
    // The terminal's settings before, to put back; none when standard input is no terminal.
    struct Saved;
    std::unique_ptr<Saved> m_saved;
};

} // namespace os
