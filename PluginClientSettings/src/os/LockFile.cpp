#include "os/LockFile.h"

#include "os/FileStatus.h"
#include "os/LockBytes.h"
#include "os/System.h"

#include <chrono>
#include <map>

namespace os {

namespace {

using namespace lockbytes;
using Clock = std::chrono::steady_clock;

// Two bytes of the lock file: the turnstile, held only while its holder waits for the lock, and the lock.
constexpr std::int64_t kTurnstileByte = 0;
constexpr std::int64_t kLockByte = 1;
// Short and steady: waiters that backed off for longer and longer would lose every race to a new one.
constexpr std::chrono::microseconds kPoll(250);

// Between holdings a lock file may stay open, without its lock; a folder locked in its place is closed, which
// releases it.
struct Holding
{
    NativeHandle handle = kNoHandle;
    int holders = 0;
    bool onFolder = false;
    // Which file the open one is, to tell later whether it is still the one at its name.
    FileStatus file;
};

void closeKeptOpenInChild();

std::map<std::string, Holding>& holdings()
{
    static std::map<std::string, Holding> table;
    static const bool forgottenInChildren = (callInForkedChildren(&closeKeptOpenInChild), true);
    (void)forgottenInChildren;
    return table;
}

// A lock taken through a lock file shared with the parent would not exclude the parent.
void closeKeptOpenInChild()
{
    for (auto holding = holdings().begin(); holding != holdings().end();) {
        if (holding->second.holders > 0) {
            ++holding;
            continue;
        }
        closeHandle(holding->second.handle);
        holding = holdings().erase(holding);
    }
}

bool isSameFile(const FileStatus& one, const FileStatus& other)
{
    return one.regular && other.regular && one.device == other.device && one.inode == other.inode;
}

// The lock file kept open since this process last held its lock, while it is still the file at its name.
NativeHandle keptOpen(const std::string& lockFileName)
{
    Holding& holding = holdings()[lockFileName];
    if (holding.handle == kNoHandle || isSameFile(holding.file, FileStatus::of(lockFileName)))
        return holding.handle;
    // Removed or replaced since: other clients lock the file now at its name.
    closeHandle(holding.handle);
    holding.handle = kNoHandle;
    return kNoHandle;
}

template <typename TryLock>
bool waitFor(const TryLock& tryLock, Clock::time_point deadline, std::string* problem)
{
    for (;;) {
        if (tryLock())
            return true;
        if (!lockIsTaken()) {
            *problem = lastSystemError();
            return false;
        }
        if (Clock::now() >= deadline)
            return false;
        pauseFor(kPoll);
    }
}

} // namespace

LockFile::LockFile(const std::string& lockFileName, const std::string& guardedFileName, int waitMs,
                   Creation creation)
    : m_lockFileName(lockFileName)
{
    Holding& holding = holdings()[m_lockFileName];
    if (holding.holders > 0) {
        ++holding.holders;
        m_state = State::Held;
        return;
    }
    acquire(guardedFileName, waitMs, creation);
    if (m_state != State::Held)
        holdings().erase(m_lockFileName);
}

LockFile::~LockFile()
{
    if (m_state != State::Held)
        return;
    Holding& holding = holdings()[m_lockFileName];
    if (--holding.holders > 0)
        return;
    if (holding.onFolder || !kKeptOpenBetweenHoldings) {
        closeHandle(holding.handle);
        holdings().erase(m_lockFileName);
        return;
    }
    unlockByte(holding.handle, kLockByte);
}

bool LockFile::isHeldHere(const std::string& lockFileName)
{
    const auto holding = holdings().find(lockFileName);
    return holding != holdings().end() && holding->second.holders > 0;
}

LockFile::State LockFile::state() const { return m_state; }

const std::string& LockFile::problem() const { return m_problem; }

void LockFile::acquire(const std::string& guardedFileName, int waitMs, Creation creation)
{
    NativeHandle handle = keptOpen(m_lockFileName);
    const bool wasKeptOpen = handle != kNoHandle;
    bool onFolder = false;
    if (!wasKeptOpen) {
        handle = openLockFile(m_lockFileName, guardedFileName, creation == Creation::Allowed, &m_problem);
        onFolder = handle == kNoHandle && isSomethingElseInPlace(m_lockFileName);
        if (onFolder)
            handle = openFolderOf(m_lockFileName);
    }
    if (handle == kNoHandle) {
        m_state = State::Unavailable;
        return;
    }
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(waitMs);
    bool locked = false;
    if (onFolder) {
        // Served in no order: a turnstile needs the lock file's bytes.
        locked = waitFor([handle] { return tryLockFolder(handle); }, deadline, &m_problem);
    } else {
        locked = waitFor([handle] { return tryLockByte(handle, kTurnstileByte); }, deadline, &m_problem) &&
                 waitFor([handle] { return tryLockByte(handle, kLockByte); }, deadline, &m_problem);
        unlockByte(handle, kTurnstileByte);
    }
    if (!locked) {
        closeHandle(handle);
        if (m_problem.empty())
            m_problem = "another client held it for longer than " + std::to_string(waitMs) + " ms";
        m_state = State::Refused;
        return;
    }
    m_problem.clear();
    m_state = State::Held;
    Holding& holding = holdings()[m_lockFileName];
    holding.handle = handle;
    holding.holders = 1;
    holding.onFolder = onFolder;
    if (!wasKeptOpen)
        holding.file = FileStatus::ofOpen(handle);
}

} // namespace os
