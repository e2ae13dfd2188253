#include "store/FileIdentity.h"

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
#if defined(Q_OS_WIN)
    FileIdentity identity;
    const QFileInfo info(file);
    identity.exists = info.exists();
    identity.regular = info.isFile();
    identity.directory = info.isDir();
    identity.size = info.size();
    identity.modifiedNs = info.lastModified().toMSecsSinceEpoch() * 1000000;
    identity.statusChangedNs = info.metadataChangeTime().toMSecsSinceEpoch() * 1000000;
    return identity;
#else
    return ofEncoded(QFile::encodeName(file));
#endif
}

FileIdentity FileIdentity::ofEncoded(const QByteArray& file)
{
#if defined(Q_OS_WIN)
    return of(QFile::decodeName(file));
#else
    struct stat status;
    if (::stat(file.constData(), &status) != 0)
        return FileIdentity();
    return ofStatus(status);
#endif
}

FileIdentity FileIdentity::ofDescriptor(int descriptor)
{
#if defined(Q_OS_WIN)
    Q_UNUSED(descriptor);
    return FileIdentity();
#else
    struct stat status;
    if (::fstat(descriptor, &status) != 0)
        return FileIdentity();
    return ofStatus(status);
#endif
}

bool FileIdentity::looksChangedToQtFrom(const FileIdentity& other) const
{
    constexpr qint64 kNsPerMs = 1000000;
    return exists != other.exists || size != other.size || modifiedNs / kNsPerMs != other.modifiedNs / kNsPerMs;
}

#if !defined(Q_OS_WIN)
FileIdentity FileIdentity::ofStatus(const struct stat& status)
{
    FileIdentity identity;
    identity.exists = true;
    identity.regular = S_ISREG(status.st_mode);
    identity.directory = S_ISDIR(status.st_mode);
    identity.size = status.st_size;
    identity.modifiedNs = nanoseconds(status.st_mtim);
    identity.statusChangedNs = nanoseconds(status.st_ctim);
    identity.device = status.st_dev;
    identity.inode = status.st_ino;
    return identity;
}
#endif

bool FileIdentity::holdsTheSameAs(const FileIdentity& other) const
{
    return exists == other.exists && regular == other.regular && size == other.size && modifiedNs == other.modifiedNs &&
           device == other.device && inode == other.inode;
}

bool FileIdentity::operator==(const FileIdentity& other) const
{
    return holdsTheSameAs(other) && statusChangedNs == other.statusChangedNs;
}
