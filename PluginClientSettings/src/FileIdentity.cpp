#include "FileIdentity.h"

#include <QFile>

#if defined(Q_OS_WIN)
#include <QDateTime>
#include <QFileInfo>
#else
#include <sys/stat.h>
#endif

FileIdentity FileIdentity::of(const QString& file)
{
    FileIdentity identity;
#if defined(Q_OS_WIN)
    const QFileInfo info(file);
    identity.exists = info.exists();
    identity.size = info.size();
    identity.modifiedNs = info.lastModified().toMSecsSinceEpoch() * 1000000;
#else
    struct stat status;
    if (::stat(QFile::encodeName(file).constData(), &status) != 0)
        return identity;
    identity.exists = true;
    identity.size = status.st_size;
    identity.modifiedNs = qint64(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec;
    identity.device = status.st_dev;
    identity.inode = status.st_ino;
#endif
    return identity;
}

bool FileIdentity::operator==(const FileIdentity& other) const
{
    return exists == other.exists && size == other.size && modifiedNs == other.modifiedNs && device == other.device &&
           inode == other.inode;
}
