#include "SecretInput.h"

#include "os/EchoOff.h"

#include <QTextStream>

#include <cstdio>

bool SecretInput::readLine(const QString& prompt, QString* secret)
{
    const os::EchoOff echoOff;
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
