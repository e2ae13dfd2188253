#pragma once

#include <QScopedPointer>
#include <QSettings>
#include <QString>
#include <QTemporaryDir>

// The values a settings file holds on disk now. Every QSettings of one file in
// this process shares one parsed copy of it, the changes pending there included:
// the file is read from a copy of its own instead.
class SettingsFileOnDisk
{
public:
    // codec: the one the store decodes the file with (none: Qt's default).
    SettingsFileOnDisk(const QString& fileName, QSettings::Format format, QTextCodec* codec);
    ~SettingsFileOnDisk();

    // Whether Qt can read the file as it is: its folder is there, and the file is missing or readable. Qt reads an
    // unreachable file as empty.
    static bool isReachable(const QString& fileName);

    // False when the file is unreachable, no regular file, could not be copied, or it or its folder changed
    // while it was read: value() then knows nothing.
    bool isRead() const;
    // Invalid for a key the file does not hold; a missing file holds none.
    QVariant value(const QString& key) const;

private:
    // False when the file cannot be read; true for a missing one.
    bool copy(const QString& fileName, QSettings::Format format, QTextCodec* codec);

    QTemporaryDir m_folder;
    QScopedPointer<QSettings> m_copy;
    bool m_read = false;
};
