#pragma once

#include <QString>

// An exclusive lock that the clients of one file share through a lock file that
// stays beside it, made openable only by those who may write the file it guards
// (a reader holding a lock on it would stall every writer); its folder is never
// made. Taking it writes nothing to the disk and the system releases
// it when its holder dies. No waiter is starved: every client passes a turnstile
// on its way to the lock and holds it while it waits for the lock, so the next
// one in line takes the lock when it is released, and a holder that asks again
// at once waits at the turnstile with the others. Holders in one process share
// it: the first takes it from the system, the last releases it. Except on
// Windows, the lock file stays open between holdings, so that taking the lock
// again costs a look at its name; it is opened anew once another file is there,
// and in a forked child. Where something other than a regular file is in the
// lock file's place (a FIFO, a folder, a link to neither), the folder beside it
// is locked instead, in no order.
class FileLock
{
public:
    enum class State {
        Held,
        // Another client kept it beyond the wait limit.
        Refused,
        // There can be no lock: the lock file cannot be created (its folder is missing or unwritable), or
        // something other than a regular file is in its place and its folder cannot be locked either. It
        // excludes nobody, this client included.
        Unavailable,
    };

    FileLock(const QString& lockFileName, int waitMs);
    ~FileLock();

    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    // Whether a holder in this process has the lock now.
    static bool isHeldHere(const QString& lockFileName);

    State state() const;
    // Why it is not held; empty when it is.
    QString problem() const;

private:
    void acquire(int waitMs);

    QString m_lockFileName;
    State m_state = State::Unavailable;
    QString m_problem;
};
