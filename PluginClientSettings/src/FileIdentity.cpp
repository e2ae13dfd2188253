/*
 * Turns a file's metadata into plain numbers, so that two looks at it can be compared without
 * opening it. One differing field makes the states unequal.
 */
#include "FileIdentity.h"

#include <QFile>

#if defined(Q_OS_WIN)
#include <QDateTime>
#include <QFileInfo>
#else
#include <sys/stat.h>
#endif

namespace {

#if !defined(Q_OS_WIN)
qint64 nanoseconds(const struct timespec& time) { return qint64(time.tv_sec) * 1000000000 + time.tv_nsec; }
#endif

} // namespace

FileIdentity FileIdentity::of(const QString& file)
{
    FileIdentity identity;
#if defined(Q_OS_WIN)
    const QFileInfo info(file);
    identity.exists = info.exists();
    identity.size = info.size();
    // Milliseconds are scaled to the field's unit: 5 becomes 5000000. Device and inode keep their
    // zeros on this branch.
    identity.modifiedNs = info.lastModified().toMSecsSinceEpoch() * 1000000;
    identity.statusChangedNs = info.metadataChangeTime().toMSecsSinceEpoch() * 1000000;
#else
    struct stat status;
    // A failed stat gives the default identity, so two looks at an absent file compare equal.
    if (::stat(QFile::encodeName(file).constData(), &status) != 0)
        return identity;
    identity.exists = true;
    identity.size = status.st_size;
    identity.modifiedNs = nanoseconds(status.st_mtim);
    identity.statusChangedNs = nanoseconds(status.st_ctim);
    identity.device = status.st_dev;
    identity.inode = status.st_ino;
#endif
    return identity;
}

bool FileIdentity::operator==(const FileIdentity& other) const
{
    return exists == other.exists && size == other.size && modifiedNs == other.modifiedNs &&
           statusChangedNs == other.statusChangedNs && device == other.device && inode == other.inode;
}
