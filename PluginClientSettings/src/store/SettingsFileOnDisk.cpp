#include "store/SettingsFileOnDisk.h"

#include "store/SettingsFileBeforeRead.h"

#include <QFile>
#include <QFileInfo>

SettingsFileOnDisk::SettingsFileOnDisk(const QString& fileName, QSettings::Format format, QTextCodec* codec)
{
    // A folder away for a moment makes the file look missing, and back already it makes it look reachable.
    const SettingsFileBeforeRead beforeRead(fileName);
    m_read = copy(fileName, format, codec) && !beforeRead.changed();
}

SettingsFileOnDisk::~SettingsFileOnDisk() = default;

bool SettingsFileOnDisk::copy(const QString& fileName, QSettings::Format format, QTextCodec* codec)
{
    if (!isReachable(fileName))
        return false;
    const QFileInfo file(fileName);
    if (!file.exists())
        return true;
    // Copying a FIFO would wait for a writer; a folder in the file's place cannot be copied either.
    if (!file.isFile())
        return false;
    const QString copyName = m_folder.filePath(QStringLiteral("stored.ini"));
    if (!m_folder.isValid() || !QFile::copy(fileName, copyName))
        return false;
    m_copy.reset(new QSettings(copyName, format));
    if (codec)
        m_copy->setIniCodec(codec);
    return true;
}

bool SettingsFileOnDisk::isReachable(const QString& fileName)
{
    const QFileInfo file(fileName);
    return QFileInfo(file.absolutePath()).isDir() && (!file.exists() || file.isReadable());
}

bool SettingsFileOnDisk::isRead() const { return m_read; }

QVariant SettingsFileOnDisk::value(const QString& key) const { return m_copy ? m_copy->value(key) : QVariant(); }
