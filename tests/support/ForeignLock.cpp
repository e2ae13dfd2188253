/*
 * Uses open file description locks, which belong to the open file and not to the process, so they
 * conflict even with a lock this process holds through another descriptor.
 */
#include "ForeignLock.h"

#include <QFile>

#include <fcntl.h>
#include <unistd.h>

namespace {

struct flock wholeFile(short type)
{
    // Zeroed fields matter: a length of 0 reaches to the end of the file however it grows, and
    // these lock commands require l_pid to be 0.
    struct flock request {};
    request.l_type = type;
    request.l_whence = SEEK_SET;
    return request;
}

} // namespace

ForeignLock::ForeignLock(const QString& lockFileName)
    : m_fd(::open(QFile::encodeName(lockFileName).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644))
{
    struct flock request = wholeFile(F_WRLCK);
    m_held = m_fd >= 0 && ::fcntl(m_fd, F_OFD_SETLK, &request) == 0;
}

ForeignLock::~ForeignLock()
{
    // Closing the only descriptor of this open file also releases its lock.
    if (m_fd >= 0)
        ::close(m_fd);
}

bool ForeignLock::held() const { return m_held; }

bool ForeignLock::isTaken(const QString& lockFileName)
{
    const int fd = ::open(QFile::encodeName(lockFileName).constData(), O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct flock request = wholeFile(F_WRLCK);
    // The query overwrites the request with a conflicting lock, or sets its type to F_UNLCK when
    // there is none.
    const bool taken = ::fcntl(fd, F_OFD_GETLK, &request) == 0 && request.l_type != F_UNLCK;
    ::close(fd);
    return taken;
}
