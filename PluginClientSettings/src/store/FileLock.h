#pragma once

#include "os/LockFile.h"

#include <QString>

// The update lock of a settings file (os::LockFile) under Qt's names: a lock file beside the file it guards,
// named after it, openable only by those who may write it; its folder is never made.
class FileLock
{
public:
    using State = os::LockFile::State;

    FileLock(const QString& lockFileName, int waitMs);

    // The lock file beside the file it guards.
    static QString lockFileNameOf(const QString& guardedFileName);
    // Whether a holder in this process has the lock now.
    static bool isHeldHere(const QString& lockFileName);

    State state() const;
    // Why it is not held; empty when it is.
    QString problem() const;

private:
    os::LockFile m_lock;
};
