#include "ChildPeakMemory.h"

#include <QProcess>
#include <QTemporaryFile>

namespace {

const QString kTimeProgram = QStringLiteral("/usr/bin/time");

} // namespace

long ChildPeakMemory::kibibytes(const QString& program, const QStringList& arguments)
{
    QTemporaryFile report;
    if (!report.open())
        return -1;
    QProcess child;
    // What the child prints is not wanted; it only has to run as it would for a person.
    child.setStandardOutputFile(QProcess::nullDevice());
    child.start(kTimeProgram, QStringList{QStringLiteral("-f"), QStringLiteral("%M"), QStringLiteral("-o"),
                                          report.fileName(), program} + arguments);
    if (!child.waitForFinished(-1) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
        return -1;
    bool ok = false;
    const long peak = report.readAll().trimmed().toLong(&ok);
    return ok ? peak : -1;
}
