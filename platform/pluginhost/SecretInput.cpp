#include "SecretInput.h"

#include <QTextCodec>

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

// Byte by byte, as line readers that stop at a NUL byte would cut the secret short; without the line break.
QByteArray lineOfStandardInput(bool* endedWithoutLine)
{
    QByteArray line;
    int c = std::fgetc(stdin);
    *endedWithoutLine = c == EOF;
    for (; c != EOF && c != '\n'; c = std::fgetc(stdin))
        line.append(static_cast<char>(c));
    if (line.endsWith('\r'))
        line.chop(1);
    return line;
}

} // namespace

SecretInput::Outcome SecretInput::readLine(const QString& prompt, QString* secret, QString* problem)
{
    const EchoOff echoOff;
    if (echoOff.onTerminal()) {
        std::fputs(prompt.toLocal8Bit().constData(), stderr);
        std::fflush(stderr);
    }
    bool ended = false;
    QByteArray line = lineOfStandardInput(&ended);
    if (line.isEmpty() && ended) {
        *problem = QStringLiteral("nothing to read on standard input");
        return Outcome::NothingToRead;
    }
    if (line.contains('\0')) {
        *problem = QStringLiteral("the line on standard input holds a NUL byte");
        return Outcome::Unusable;
    }
    QTextCodec::ConverterState state;
    *secret = QTextCodec::codecForName("UTF-8")->toUnicode(line.constData(), line.size(), &state);
    if (state.invalidChars > 0 || state.remainingChars > 0) {
        *problem = QStringLiteral("the line on standard input is not UTF-8");
        return Outcome::Unusable;
    }
    return Outcome::Read;
}
