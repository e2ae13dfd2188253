#include "store/SettingsFileGuard.h"

#include "store/IniFileScan.h"
#include "trace/TraceLog.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStringList>

#if !defined(Q_OS_WIN)
#include <fcntl.h>
#endif

namespace {

const QString kCopyInfix = QStringLiteral(".damaged-");

} // namespace

void SettingsFileGuard::keepCopyBeforeLossyRewrite(QSettings& settings)
{
    // Qt parses a section only when it is first used, so its status cannot tell about the later ones:
    // the file is read here as Qt's reader delimits it.
    QFile file(settings.fileName());
    if (!QFileInfo(file).isFile() || !file.open(QIODevice::ReadOnly))
        return;
    if (holdsLinesQtDrops(file.readAll()))
        keepCopy(settings.fileName(), "is not a valid settings file and would lose what Qt could not read");
}

bool SettingsFileGuard::holdsLinesQtDrops(const QByteArray& content)
{
    QByteArray unescaped(content.size(), Qt::Uninitialized);
    IniFileScan::Line line;
    for (int position = 0; IniFileScan::nextLine(content, position, line);) {
        if (content.at(line.start) == '[') {
            const int close = content.indexOf(']', line.start);
            if (close < 0 || close >= line.end)
                return true;
        } else if (line.equals < 0) {
            return true;
        } else {
            IniFileScan::ValueEnd end;
            IniFileScan::valueElements(content, line.equals + 1, &end, unescaped.data());
            position = end.position;
        }
    }
    return false;
}

QString SettingsFileGuard::keepCopy(const QString& fileName, const char* reason)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    const QByteArray content = file.readAll();
    file.close();
    QString copy = copyHolding(fileName, content);
    const bool kept = !copy.isEmpty();
    if (!kept)
        copy = writeOwnerOnlyCopy(fileName, content);
    if (copy.isEmpty() || !TraceLog::accepts(TraceLog::LevelWarning, TraceLocation::here()))
        return copy;
    TraceLog::writeAccepted(kept ? "SettingsFileGuard, settings file (%s) %s; its copy %s is kept from before."
                                 : "SettingsFileGuard, settings file (%s) %s; a copy is kept as %s.",
                            fileName.toLocal8Bit().constData(), reason, copy.toLocal8Bit().constData());
    return copy;
}

QString SettingsFileGuard::copyHolding(const QString& fileName, const QByteArray& content)
{
    const QFileInfo info(fileName);
    const QFileInfoList copies = info.dir().entryInfoList({info.fileName() + kCopyInfix + QLatin1Char('*')}, QDir::Files);
    for (const QFileInfo& copy : copies) {
        if (copy.size() != content.size())
            continue;
        QFile kept(copy.filePath());
        if (kept.open(QIODevice::ReadOnly) && kept.readAll() == content)
            return copy.filePath();
    }
    return QString();
}

QString SettingsFileGuard::writeOwnerOnlyCopy(const QString& fileName, const QByteArray& content)
{
    const QString stem =
        fileName + kCopyInfix + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-hhmmss-zzz"));
    QString copyName = stem;
    for (int n = 1; QFileInfo::exists(copyName); ++n)
        copyName = stem + QLatin1Char('-') + QString::number(n);
    // It may hold the remembered password: created readable by its owner alone, before anything is in it.
    QFile copy;
#if defined(Q_OS_WIN)
    copy.setFileName(copyName);
    if (!copy.open(QIODevice::WriteOnly | QIODevice::NewOnly) ||
        !copy.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return QString();
#else
    const int fd = ::open(QFile::encodeName(copyName).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0 || !copy.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle))
        return QString();
#endif
    // Opened from its descriptor, the copy has no name of its own: a failed one is removed by its name.
    if (copy.write(content) != content.size() || !copy.flush()) {
        copy.close();
        QFile::remove(copyName);
        return QString();
    }
    return copyName;
}
