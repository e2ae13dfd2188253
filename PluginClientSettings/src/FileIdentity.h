#pragma once

#include <QString>

// What tells one state of a file from another without reading it: whether it
// exists, its size, its modification time to the nanosecond, the time its status
// last changed (a rename of it, a link to it) and which file it is (a rename over
// it gives another inode).
struct FileIdentity
{
    bool exists = false;
    qint64 size = 0;
    qint64 modifiedNs = 0;
    qint64 statusChangedNs = 0;
    quint64 device = 0;
    quint64 inode = 0;

    static FileIdentity of(const QString& file);

    bool operator==(const FileIdentity& other) const;
    bool operator!=(const FileIdentity& other) const { return !(*this == other); }
};
