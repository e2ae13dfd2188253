#include "store/FileLock.h"

#include "store/OsText.h"

namespace {

const QString kLockSuffix = QStringLiteral(".update-lock");

// Those who may write the guarded file alone may open its lock file. A lock file of another name guards itself.
QString guardedFileNameOf(const QString& lockFileName)
{
    return lockFileName.endsWith(kLockSuffix) ? lockFileName.chopped(kLockSuffix.size()) : lockFileName;
}

} // namespace

FileLock::FileLock(const QString& lockFileName, int waitMs)
    : m_lock(OsText::path(lockFileName), OsText::path(guardedFileNameOf(lockFileName)), waitMs,
             os::LockFile::Creation::Allowed)
{
}

QString FileLock::lockFileNameOf(const QString& guardedFileName) { return guardedFileName + kLockSuffix; }

bool FileLock::isHeldHere(const QString& lockFileName) { return os::LockFile::isHeldHere(OsText::path(lockFileName)); }

FileLock::State FileLock::state() const { return m_lock.state(); }

QString FileLock::problem() const { return OsText::message(m_lock.problem()); }
