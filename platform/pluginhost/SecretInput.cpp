#include "SecretInput.h"

#include <QTextStream>

#include <cstdio>

#if !defined(Q_OS_WIN)
#include <termios.h>
#include <unistd.h>
#endif

namespace {

#if !defined(Q_OS_WIN)
// Turns the terminal's echo off for its lifetime, when standard input is one.
class EchoOff
{
public:
    EchoOff()
        : m_terminal(isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &m_saved) == 0)
    {
        if (!m_terminal)
            return;
        termios quiet = m_saved;
        quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
    }
    ~EchoOff()
    {
        if (!m_terminal)
            return;
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &m_saved);
        std::fputc('\n', stderr);
    }
    EchoOff(const EchoOff&) = delete;
    EchoOff& operator=(const EchoOff&) = delete;

    bool onTerminal() const { return m_terminal; }

private:
    termios m_saved{};
    bool m_terminal;
};
#else
// The console keeps its echo: no prompt, as for a pipe.
struct EchoOff
{
    bool onTerminal() const { return false; }
};
#endif

} // namespace

bool SecretInput::readLine(const QString& prompt, QString* secret)
{
    const EchoOff echoOff;
    if (echoOff.onTerminal()) {
        std::fputs(prompt.toLocal8Bit().constData(), stderr);
        std::fflush(stderr);
    }
    QTextStream in(stdin);
    in.setCodec("UTF-8");
    const QString line = in.readLine();
    if (line.isNull())
        return false;
    *secret = line;
    return true;
}
