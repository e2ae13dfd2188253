#pragma once

#include "os/FileStatus.h"

#include <QString>

class QFileDevice;

// What tells one state of a file from another without reading it (os::FileStatus), for files as Qt names and
// opens them.
struct FileIdentity : os::FileStatus
{
    FileIdentity() = default;
    FileIdentity(const os::FileStatus& status);

    static FileIdentity of(const QString& file);
    // The file open in the device: exactly what was read from or written to it.
    static FileIdentity ofOpen(const QFileDevice& file);

    // Whether Qt, which compares only the size and the modification time in milliseconds, tells other from this.
    bool looksChangedToQtFrom(const FileIdentity& other) const;
};
