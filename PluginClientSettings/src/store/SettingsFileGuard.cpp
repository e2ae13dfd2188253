#include "store/SettingsFileGuard.h"

#include "trace/TraceLog.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#if !defined(Q_OS_WIN)
#include <fcntl.h>
#endif

namespace {

const QString kCopyInfix = QStringLiteral(".damaged-");
// Enough to find what changed over a few damaged writes; more would only pile up copies of the password.
constexpr int kMostCopies = 3;

} // namespace

QString SettingsFileGuard::keepCopy(const QString& fileName, const char* reason)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    const QByteArray content = file.readAll();
    file.close();
    QString copy = copyHolding(fileName, content);
    const bool kept = !copy.isEmpty();
    if (!kept) {
        copy = writeOwnerOnlyCopy(fileName, content);
        removeOldestCopies(fileName);
    }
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

void SettingsFileGuard::removeOldestCopies(const QString& fileName)
{
    const QFileInfo info(fileName);
    const QFileInfoList copies = info.dir().entryInfoList({info.fileName() + kCopyInfix + QLatin1Char('*')},
                                                          QDir::Files, QDir::Name | QDir::Reversed);
    for (int i = kMostCopies; i < copies.size(); ++i)
        QFile::remove(copies.at(i).filePath());
}
