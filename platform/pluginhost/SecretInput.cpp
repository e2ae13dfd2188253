#include "SecretInput.h"

#include "os/EchoOff.h"

#include <QTextCodec>

#include <cstdio>

namespace {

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
    const os::EchoOff echoOff;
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
