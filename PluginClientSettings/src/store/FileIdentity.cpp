/*
 * Takes a file's status by name or from its open handle, and compares two such states as coarsely
 * as Qt does.
 */
#include "store/FileIdentity.h"

#include "os/FileSystem.h"
#include "store/OsText.h"

#include <QFileDevice>

FileIdentity::FileIdentity(const os::FileStatus& status)
    : os::FileStatus(status)
{
}

FileIdentity FileIdentity::of(const QString& file) { return os::FileStatus::of(OsText::path(file)); }

FileIdentity FileIdentity::ofOpen(const QFileDevice& file)
{
    const os::NativeHandle handle = os::nativeHandleOf(file.handle());
    return handle == os::kNoHandle ? FileIdentity() : FileIdentity(os::FileStatus::ofOpen(handle));
}

bool FileIdentity::looksChangedToQtFrom(const FileIdentity& other) const
{
    constexpr qint64 kNsPerMs = 1000000;
    // Division drops the rest: 1000000 ns and 1999999 ns both count as 1 ms, thus as unchanged.
    return exists != other.exists || size != other.size || modifiedNs / kNsPerMs != other.modifiedNs / kNsPerMs;
}
