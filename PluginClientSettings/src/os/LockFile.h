#pragma once

#include <string>

namespace os {

// An exclusive lock that the clients of one file share through a lock file beside it. Taking it writes nothing
// to the disk and the system releases it when its holder dies. No waiter is starved: every client passes a
// turnstile on its way to the lock and holds it while it waits for the lock, so the next one in line takes the
// lock when it is released, and a holder that asks again at once waits at the turnstile with the others.
// Holders in one process (and one thread: the table of holdings is not guarded) share it: the first takes it
// from the system, the last releases it. Except on Windows, the lock file stays open between holdings, so that
// taking the lock again costs a look at its name; it is opened anew once another file is there, and in a forked
// child. Where something other than a regular file is in the lock file's place (a FIFO, a folder, a link to
// neither), the folder beside it is locked instead, in no order.
//
// A lock file is created openable only by those who may write the file it guards: each class of users (owner,
// group, others) that may write it gets read and write access to the lock file, the others none, so that no
// reader can hold its writers back. An existing lock file of this user's with wider access is narrowed. A
// missing folder is never created.
class LockFile
{
public:
    enum class State {
        Held,
        // Another client kept it beyond the wait limit.
        Refused,
        // There can be no lock: the lock file is missing and may not be created, or cannot be created or opened,
        // or something other than a regular file is in its place and its folder cannot be locked either. It
        // excludes nobody, this client included.
        Unavailable,
    };

    enum class Creation {
        Allowed,
        Forbidden,
    };

    LockFile(const std::string& lockFileName, const std::string& guardedFileName, int waitMs, Creation creation);
    ~LockFile();

    LockFile(const LockFile&) = delete;
    LockFile& operator=(const LockFile&) = delete;

    // Whether a holder in this process has the lock now.
    static bool isHeldHere(const std::string& lockFileName);

    State state() const;
    // Why it is not held, in one line; empty when it is.
    const std::string& problem() const;

private:
    void acquire(const std::string& guardedFileName, int waitMs, Creation creation);

    std::string m_lockFileName;
    State m_state = State::Unavailable;
    std::string m_problem;
};

} // namespace os
