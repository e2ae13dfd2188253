#include "store/SettingsFileGuard.h"

#include "store/OsText.h"
#include "trace/TraceLog.h"

#include "os/FileSystem.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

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
    // It may hold the remembered password: readable by its owner alone from the moment it is made.
    const std::string bytes = content.toStdString();
    for (int n = 0;; ++n) {
        const QString copyName = n == 0 ? stem : stem + QLatin1Char('-') + QString::number(n);
        switch (os::writeOwnerOnlyFile(OsText::path(copyName), bytes).result) {
        case os::NewFile::Result::Written:
            return copyName;
        case os::NewFile::Result::NameTaken:
            continue;
        case os::NewFile::Result::Failed:
            return QString();
        }
    }
}

void SettingsFileGuard::removeOldestCopies(const QString& fileName)
{
    const QFileInfo info(fileName);
    const QFileInfoList copies = info.dir().entryInfoList({info.fileName() + kCopyInfix + QLatin1Char('*')},
                                                          QDir::Files, QDir::Name | QDir::Reversed);
    for (int i = kMostCopies; i < copies.size(); ++i)
        QFile::remove(copies.at(i).filePath());
}
