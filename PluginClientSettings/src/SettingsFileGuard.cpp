/*
 * Copies a settings file Qt could not parse to a free name beside it, before a rewrite drops the
 * unread part. The check makes Qt load the file first, then judges its status and hands the
 * copying and tracing to keepCopy().
 */
#include "SettingsFileGuard.h"

#include "TraceLog.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

void SettingsFileGuard::keepCopyBeforeLossyRewrite(QSettings& settings)
{
    // Any access makes Qt read the file and learn whether it could parse it.
    settings.contains(QString());
    // The file test leaves out a path with no regular file to copy.
    if (settings.status() == QSettings::FormatError && QFileInfo(settings.fileName()).isFile())
        keepCopy(settings.fileName(), "is not a valid settings file and would lose what Qt could not read");
}

QString SettingsFileGuard::keepCopy(const QString& fileName, const char* reason)
{
    const QString stem = fileName + QStringLiteral(".damaged-") +
                         QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-hhmmss-zzz"));
    QString copy = stem;
    // QFile::copy() does not overwrite, so a taken name gets "-1", then "-2", until one is free.
    for (int n = 1; QFileInfo::exists(copy); ++n)
        copy = stem + QLatin1Char('-') + QString::number(n);
    if (!QFile::copy(fileName, copy))
        return QString();
    if (TraceLog::accepts(TraceLog::LevelWarning, TraceLocation::here()))
        TraceLog::writeAccepted("SettingsFileGuard, settings file (%s) %s; a copy is kept as %s.",
                                fileName.toLocal8Bit().constData(), reason, copy.toLocal8Bit().constData());
    return copy;
}
