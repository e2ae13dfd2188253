/*
 * Compares two statuses at two strengths: equality also includes the status-change time, so a
 * chmod alone breaks == but not holdsTheSameAs.
 */
#include "os/FileStatus.h"

namespace os {

bool FileStatus::holdsTheSameAs(const FileStatus& other) const
{
    return exists == other.exists && regular == other.regular && directory == other.directory && size == other.size &&
           modifiedNs == other.modifiedNs && device == other.device && inode == other.inode;
}

bool FileStatus::operator==(const FileStatus& other) const
{
    return holdsTheSameAs(other) && statusChangedNs == other.statusChangedNs;
}

} // namespace os
