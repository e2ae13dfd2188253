#pragma once

#include "store/FileIdentity.h"

#include <QSettings>
#include <QString>

// The INI format every QSettings of the plug-in opens its files with, registered
// with QSettings: Qt keeps its engine (the merge of changes key by key, its own
// ".lock"), the text is ours. Its reader (IniText) is the one parser of every
// byte read and leaves out of memory only what Qt could not read safely, without
// changing the file. Its writer is the one way bytes are written: only while a
// WriteGrant for the file lives, checked to the disk, so that a QSettings that
// goes with changes, or Qt's deferred write, never writes behind the lock.
class IniFormat
{
public:
    // Files ending ".ini".
    static QSettings::Format ini();
    // Files ending ".conf": the installer's values where there is no registry.
    static QSettings::Format conf();

    // The file as Qt last read or wrote it through this format in this process; a non-existent identity if never.
    static FileIdentity lastSeen(const QString& fileName);
    // Whether this process has found the file at a read or made it at a write.
    static bool hasSeen(const QString& fileName);
    // Notes the file as the store's write left it, once Qt has replaced it.
    static void noteWritten(const QString& fileName, const FileIdentity& written);
    // After a sync, the file as a look found it: where it is not as lastSeen tells, Qt may hold nothing of it (a
    // file Qt finds missing or empty is never handed to the format) until the format reads it again.
    static void noteFoundAfterSync(const QString& fileName, const FileIdentity& found);
    // Whether the file, as a look just found it, is what Qt holds of it: as lastSeen tells, and taken in.
    static bool isAsQtHolds(const QString& fileName, const FileIdentity& now);
    // The values the file holds on disk now, read by the format's own reader; false when it cannot be read.
    static bool readStored(const QString& fileName, QSettings::SettingsMap* values);

    // Lets Qt's next write of fileName through, for as long as it lives, and tells how it went.
    class WriteGrant
    {
    public:
        WriteGrant(const QString& fileName, const FileIdentity& folder);
        ~WriteGrant();

        WriteGrant(const WriteGrant&) = delete;
        WriteGrant& operator=(const WriteGrant&) = delete;

        // Whether Qt asked the format to write at all.
        bool asked() const;
        // Whether the format wrote every byte to the disk; the file is the one written once Qt has renamed it.
        bool written() const;
        const FileIdentity& writtenIdentity() const;
        // Why the format did not write; empty when it did or was not asked.
        QString failure() const;
        // The folder was not the one the write was granted for: Qt made it anew.
        bool folderReplaced() const;

    private:
        friend class IniFormat;

        QString m_fileName;
        FileIdentity m_folder;
        bool m_asked = false;
        bool m_written = false;
        bool m_folderReplaced = false;
        FileIdentity m_writtenIdentity;
        QString m_failure;
    };

private:
    static bool read(QIODevice& device, QSettings::SettingsMap& map);
    static bool write(QIODevice& device, const QSettings::SettingsMap& map);
};
