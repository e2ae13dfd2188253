#pragma once

#include <QByteArray>
#include <QString>

#if !defined(Q_OS_WIN)
#include <sys/stat.h>
#endif

// What tells one state of a file from another without reading it: whether it
// exists and is a regular file, its size, its modification time to the
// nanosecond, the time its status last changed (permissions, owner, links: what
// makes an unreadable file readable changes nothing else) and which file it is
// (a rename over it gives another inode).
struct FileIdentity
{
    bool exists = false;
    bool regular = false;
    bool directory = false;
    qint64 size = 0;
    qint64 modifiedNs = 0;
    qint64 statusChangedNs = 0;
    quint64 device = 0;
    quint64 inode = 0;

    static FileIdentity of(const QString& file);
    // The same for a name in the system's encoding (QFile::encodeName), for a file looked at again and again.
    static FileIdentity ofEncoded(const QByteArray& file);
    // The file open as descriptor: exactly what was read from or written to it.
    static FileIdentity ofDescriptor(int descriptor);

    // Whether Qt, which compares only the size and the modification time in milliseconds, tells other from this.
    bool looksChangedToQtFrom(const FileIdentity& other) const;

    // The same file with the same content as far as its status tells: neither replaced nor written since, though
    // its permissions or links may have changed.
    bool holdsTheSameAs(const FileIdentity& other) const;

    bool operator==(const FileIdentity& other) const;
    bool operator!=(const FileIdentity& other) const { return !(*this == other); }

private:
#if !defined(Q_OS_WIN)
    static FileIdentity ofStatus(const struct stat& status);
#endif
};
