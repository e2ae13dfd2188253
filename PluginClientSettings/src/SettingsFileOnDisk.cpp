/*
 * Reads stored values from a copy of the settings file through a separate QSettings, apart from
 * any store that has the file open. The constructor does all the work, and isRead() tells whether
 * it succeeded.
 */
#include "SettingsFileOnDisk.h"

#include <QFile>
#include <QFileInfo>

SettingsFileOnDisk::SettingsFileOnDisk(const QString& fileName, QSettings::Format format, QTextCodec* codec)
{
    if (!isReachable(fileName))
        return;
    const QFileInfo file(fileName);
    if (!file.exists()) {
        // A missing file in an existing folder counts as read: value() then gives an invalid
        // QVariant for every key.
        m_read = true;
        return;
    }
    // Copying a FIFO would wait for a writer; a folder in the file's place cannot be copied either.
    if (!file.isFile())
        return;
    const QString copyName = m_folder.filePath(QStringLiteral("stored.ini"));
    if (!m_folder.isValid() || !QFile::copy(fileName, copyName))
        return;
    m_copy.reset(new QSettings(copyName, format));
    // Qt needs the codec set before the first access to the data.
    if (codec)
        m_copy->setIniCodec(codec);
    m_read = true;
}

SettingsFileOnDisk::~SettingsFileOnDisk() = default;

bool SettingsFileOnDisk::isReachable(const QString& fileName)
{
    const QFileInfo file(fileName);
    // The existence test comes first because isReadable() is false for a missing file.
    return QFileInfo(file.absolutePath()).isDir() && (!file.exists() || file.isReadable());
}

bool SettingsFileOnDisk::isRead() const { return m_read; }

QVariant SettingsFileOnDisk::value(const QString& key) const { return m_copy ? m_copy->value(key) : QVariant(); }
