/*
 * Tests LockFile between processes, inside one process and across a fork. The roles holdLock and
 * takeTurns play the other client and take their paths and times as text arguments. Test and child
 * keep in step through small files: a child writes its ready file on reaching the wanted point,
 * and the test waits for that file before it goes on. The roles report by exit code: 0 for done, 3
 * when the lock was not held, 4 when the signal to go did not come.
 */
#include "ChildProcess.h"
#include "OsTestRunner.h"
#include "TestFiles.h"

#include "os/LockFile.h"
#include "os/System.h"

#include <chrono>
#include <cstdio>
#include <sstream>

#if !defined(_WIN32)
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

using os::LockFile;
using testfiles::inTestFolder;

namespace {

// Serves as a wait limit that an ordinary run should not reach, and as a holding time that
// outlasts what the test does meanwhile.
constexpr int kPatientMs = 20000;
constexpr int kTurnRounds = 20;

struct LockPaths
{
    std::string lock = inTestFolder("settings.ini.update-lock");
    std::string guarded = inTestFolder("settings.ini");
};

std::chrono::milliseconds pauseMs(const std::string& text) { return std::chrono::milliseconds(std::stoi(text)); }

// The order of the arguments is the one holdLock reads by index: lock file, guarded file, ready
// file, holding time in milliseconds.
ChildProcess holdingLock(const LockPaths& paths, const std::string& ready, int holdMs)
{
    return ChildProcess({"holdLock", paths.lock, paths.guarded, ready, std::to_string(holdMs)});
}

// Which client held the lock over each round, as the log's lines tell: 0 when two held it at once.
int switchesBetweenHolders(const std::string& log, int* rounds)
{
    std::istringstream lines(log);
    std::string opened;
    std::string closed;
    std::string previous;
    int switches = 0;
    *rounds = 0;
    // Each holding is a pair of lines, so A+ A- B+ B- A+ A- gives 3 rounds and 2 switches. An
    // unpaired last line ends the loop uncounted.
    while (std::getline(lines, opened) && std::getline(lines, closed)) {
        // A+ followed by B+ means that the second client marked its holding before the first had
        // ended its own. The broken pair is not counted, so the round count falls short as well.
        if (opened.size() != 2 || opened[1] != '+' || closed != opened.substr(0, 1) + "-")
            return 0;
        if (!previous.empty() && previous != opened)
            ++switches;
        previous = opened;
        ++*rounds;
    }
    return switches;
}

} // namespace

OS_CHILD_ROLE(holdLock, arguments)
{
    const LockFile lock(arguments.at(0), arguments.at(1), kPatientMs, LockFile::Creation::Allowed);
    if (lock.state() != LockFile::State::Held)
        return 3;
    // Written only once the lock is held, so whoever waits for this file knows that the lock is
    // taken. It stays held through the pause, until the role returns.
    testfiles::write(arguments.at(2), "held");
    os::pauseFor(pauseMs(arguments.at(3)));
    return 0;
}

// Takes the lock round after round as soon as the test says go, marking in a shared log when it holds it.
OS_CHILD_ROLE(takeTurns, arguments)
{
    // The name, A or B, marks this client's log lines and also ends the name of its ready file, as
    // in goA.
    const std::string& name = arguments.at(3);
    testfiles::write(arguments.at(4) + name, "ready");
    if (!testfiles::waitFor(arguments.at(4)))
        return 4;
    for (int round = 0; round < kTurnRounds; ++round) {
        // Declared inside the loop, so each round ends by releasing the lock and the next has to
        // ask for it again.
        const LockFile lock(arguments.at(0), arguments.at(1), kPatientMs, LockFile::Creation::Allowed);
        if (lock.state() != LockFile::State::Held)
            return 3;
        testfiles::append(arguments.at(2), name + "+");
        // Leaves the other process time to put its mark between these two if the lock failed to
        // exclude it.
        os::pauseFor(std::chrono::milliseconds(2));
        testfiles::append(arguments.at(2), name + "-");
    }
    return 0;
}

OS_TEST(twoProcessesExcludeEachOtherAndTakeTurns)
{
    const LockPaths paths;
    const std::string log = inTestFolder("turns.log");
    const std::string go = inTestFolder("go");
    ChildProcess first({"takeTurns", paths.lock, paths.guarded, log, "A", go});
    ChildProcess second({"takeTurns", paths.lock, paths.guarded, log, "B", go});
    // Both children must be up before the signal; otherwise one could finish its rounds before the
    // other had started.
    OS_CHECK(testfiles::waitFor(go + "A") && testfiles::waitFor(go + "B"));
    testfiles::write(go, "go");
    OS_CHECK_EQUAL(first.wait(), 0);
    OS_CHECK_EQUAL(second.wait(), 0);
    int rounds = 0;
    const int switches = switchesBetweenHolders(testfiles::contentOf(log), &rounds);
    // 20 rounds for each of two clients make 40 holdings. Strict alternation from the first would
    // give 39 switches, so asking for 20 leaves room for an uneven start.
    OS_CHECK_EQUAL(rounds, 2 * kTurnRounds);
    // The turnstile hands the lock to the waiter: strict turns once both wait, whatever the start.
    OS_CHECK(switches >= kTurnRounds);
    ostest::note(std::to_string(switches) + " handovers in " + std::to_string(rounds) + " holdings");
}

OS_TEST(refusedAfterItsWaitLimit)
{
    const LockPaths paths;
    const std::string ready = inTestFolder("ready");
    ChildProcess holder = holdingLock(paths, ready, kPatientMs);
    OS_CHECK(testfiles::waitFor(ready));
    // Far below the holder's 20000 ms, so the refusal has to come from this limit and not from the
    // end of the holding.
    constexpr int kWaitMs = 300;
    const auto start = std::chrono::steady_clock::now();
    const LockFile lock(paths.lock, paths.guarded, kWaitMs, LockFile::Creation::Allowed);
    const auto waited = std::chrono::steady_clock::now() - start;
    OS_CHECK(lock.state() == LockFile::State::Refused);
    OS_CHECK(!lock.problem().empty());
    OS_CHECK(waited >= std::chrono::milliseconds(kWaitMs));
    OS_CHECK(waited < std::chrono::milliseconds(kPatientMs));
}

OS_TEST(aHoldersDeathReleasesIt)
{
    const LockPaths paths;
    const std::string ready = inTestFolder("ready");
    ChildProcess holder = holdingLock(paths, ready, kPatientMs);
    OS_CHECK(testfiles::waitFor(ready));
    holder.kill();
    // Waiting makes sure the process is really gone before the clock starts.
    holder.wait();
    const auto start = std::chrono::steady_clock::now();
    const LockFile lock(paths.lock, paths.guarded, kPatientMs, LockFile::Creation::Allowed);
    OS_CHECK(lock.state() == LockFile::State::Held);
    OS_CHECK(lock.problem().empty());
    // Half of 20000 ms is well short of the holder's planned pause, so the lock came free through
    // its death and not because the pause ran out.
    OS_CHECK(std::chrono::steady_clock::now() - start < std::chrono::milliseconds(kPatientMs / 2));
}

OS_TEST(holdersInOneProcessShareItAndTheLastReleasesIt)
{
    const LockPaths paths;
    OS_CHECK(!LockFile::isHeldHere(paths.lock));
    {
        // With a wait limit of 0 neither object can wait for the other, so the inner one is Held
        // only if the process shares the lock.
        const LockFile outer(paths.lock, paths.guarded, 0, LockFile::Creation::Allowed);
        {
            const LockFile inner(paths.lock, paths.guarded, 0, LockFile::Creation::Allowed);
            OS_CHECK(outer.state() == LockFile::State::Held);
            OS_CHECK(inner.state() == LockFile::State::Held);
        }
        // The inner object has gone by now; its end must not release what the outer one still
        // holds.
        OS_CHECK(LockFile::isHeldHere(paths.lock));
    }
    OS_CHECK(!LockFile::isHeldHere(paths.lock));
    const std::string ready = inTestFolder("ready");
    // Another process has to get the lock too: isHeldHere tells only about this process, not
    // whether the lock was really given up.
    ChildProcess other = holdingLock(paths, ready, 0);
    OS_CHECK_EQUAL(other.wait(), 0);
    OS_CHECK(testfiles::exists(ready));
}

// Kept open between holdings, the old lock file would exclude nobody once another is at its name.
OS_TEST(aLockFileReplacedBetweenHoldingsIsOpenedAnew)
{
    const LockPaths paths;
    {
        const LockFile first(paths.lock, paths.guarded, 0, LockFile::Creation::Allowed);
        OS_CHECK(first.state() == LockFile::State::Held);
    }
    // The name is now free, so the child below creates a new file there and locks that one.
    OS_CHECK(std::remove(paths.lock.c_str()) == 0);
    const std::string ready = inTestFolder("ready");
    ChildProcess holder = holdingLock(paths, ready, kPatientMs);
    OS_CHECK(testfiles::waitFor(ready));
    // A lock on the removed file would meet no rival and be Held; Refused shows that the file now
    // at the name was opened.
    const LockFile again(paths.lock, paths.guarded, 100, LockFile::Creation::Allowed);
    OS_CHECK(again.state() == LockFile::State::Refused);
}

OS_TEST(unavailableWithoutCreatingAnything)
{
    const struct
    {
        const char* row;
        std::string lock;
        LockFile::Creation creation;
        // The path that must still not exist afterwards: for the missing folder that is the folder
        // itself, not just the lock file in it.
        std::string absent;
    } cases[] = {
        {"missing folder", inTestFolder("missing/s.ini.update-lock"), LockFile::Creation::Allowed,
         inTestFolder("missing")},
        {"creation forbidden", inTestFolder("s.ini.update-lock"), LockFile::Creation::Forbidden,
         inTestFolder("s.ini.update-lock")},
    };
    for (const auto& c : cases) {
        const ostest::Row row(c.row);
        const LockFile lock(c.lock, inTestFolder("s.ini"), 0, c.creation);
        OS_CHECK(lock.state() == LockFile::State::Unavailable);
        OS_CHECK(!lock.problem().empty());
        OS_CHECK(!testfiles::exists(c.absent));
    }
}

#if !defined(_WIN32)
// A child made by fork shares the lock file this process keeps open; a lock taken through it would be this
// process's own lock and exclude neither.
OS_TEST(aForkedChildTakesTheLockThroughItsOwnLockFile)
{
    const LockPaths paths;
    {
        // Taken and released before the fork, so that the child inherits the lock file this
        // process keeps open.
        const LockFile kept(paths.lock, paths.guarded, 0, LockFile::Creation::Allowed);
        OS_CHECK(kept.state() == LockFile::State::Held);
    }
    const std::string ready = inTestFolder("ready");
    const std::string done = inTestFolder("done");
    const pid_t child = ::fork();
    if (child == 0) {
        const LockFile lock(paths.lock, paths.guarded, kPatientMs, LockFile::Creation::Allowed);
        if (lock.state() == LockFile::State::Held)
            testfiles::write(ready, "held");
        // Keeps the lock until the parent has tried for it. The child then leaves by _exit, which
        // skips the exit handlers and static destructors it shares with the test runner.
        testfiles::waitFor(done);
        ::_exit(0);
    }
    OS_CHECK(child > 0);
    const bool childHolds = testfiles::waitFor(ready);
    const LockFile lock(paths.lock, paths.guarded, 100, LockFile::Creation::Allowed);
    // The outcomes are stored here and checked only below, so the child is told to end and is
    // reaped whatever they are.
    const LockFile::State state = lock.state();
    testfiles::write(done, "done");
    int status = 0;
    ::waitpid(child, &status, 0);
    OS_CHECK(childHolds);
    OS_CHECK(state == LockFile::State::Refused);
}

// Windows gives a new lock file the folder's inherited permissions, as it gives the guarded file.
OS_TEST(onlyThoseWhoMayWriteTheFileMayOpenItsLockFile)
{
    const struct
    {
        const char* row;
        mode_t guarded;
        // 0 means that no lock file exists beforehand and LockFile has to create it.
        mode_t existingLock;
        // Whoever may write the guarded file gets read and write, the others nothing: 0664 gives
        // 0660. The owner keeps 0600 even for a 0444 file. An existing lock file loses surplus
        // rights but gains none: 0666 beside a 0644 file becomes 0600, while 0600 beside a 0666
        // file stays.
        mode_t expectedLock;
    } cases[] = {
        {"owner writes", 0644, 0, 0600},
        {"group writes", 0664, 0, 0660},
        {"all write", 0666, 0, 0666},
        {"read-only file", 0444, 0, 0600},
        {"wider lock narrowed", 0644, 0666, 0600},
        {"narrower lock kept", 0666, 0600, 0600},
    };
    int n = 0;
    for (const auto& c : cases) {
        const ostest::Row row(c.row);
        // A fresh pair of files for each row, so no row finds the lock file of the one before.
        const std::string guarded = inTestFolder("file" + std::to_string(++n));
        const std::string lockName = guarded + ".update-lock";
        // The mode is set after writing, because the umask would trim a mode given at creation and
        // a 0444 file could not then be opened for writing.
        testfiles::write(guarded, "x");
        ::chmod(guarded.c_str(), c.guarded);
        if (c.existingLock) {
            testfiles::write(lockName, "");
            ::chmod(lockName.c_str(), c.existingLock);
        }
        {
            const LockFile lock(lockName, guarded, 0, LockFile::Creation::Allowed);
            OS_CHECK(lock.state() == LockFile::State::Held);
        }
        struct stat status {};
        OS_CHECK(::stat(lockName.c_str(), &status) == 0);
        // The mask drops the file type bits that st_mode carries beside the permissions.
        OS_CHECK_EQUAL(status.st_mode & 0777, c.expectedLock);
    }
}
#endif
