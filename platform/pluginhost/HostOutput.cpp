#include "HostOutput.h"

#include <QRegularExpression>
#include <QTextStream>

#include <cstdio>

namespace {

void printTo(FILE* stream, const QString& text)
{
    QTextStream out(stream);
    out.setCodec("UTF-8");
    out << text << '\n';
}

QString oneLine(const QString& text)
{
    static const QRegularExpression lineBreaks(QStringLiteral("\\s*[\\r\\n]+\\s*"));
    return text.trimmed().replace(lineBreaks, QStringLiteral("; "));
}

} // namespace

void HostOutput::print(const QString& text) { printTo(stdout, text); }

int HostOutput::error(const QString& message)
{
    printTo(stderr, QStringLiteral("pluginhost: ") + oneLine(message));
    return kFailure;
}

int HostOutput::usageError(const QString& message)
{
    printTo(stderr, QStringLiteral("pluginhost: %1 (pluginhost --help lists the commands and options)").arg(oneLine(message)));
    return kUsageError;
}
