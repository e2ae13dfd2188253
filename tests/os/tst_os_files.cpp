/*
 * Tests the os layer's file functions on real files: replacing, status and identity, owner-only
 * files, folder removal and links. Each test works in the fresh folder the runner made for it. In
 * the replace test a child process plays the holdOpen role: it opens the target, makes a ready
 * file and keeps the target open for a given time, while the test waits for the ready file and
 * then replaces the target. A failed check leaves the test by an exception, and the child's
 * destructor then ends the child.
 */
#include "ChildProcess.h"
#include "OpenForReading.h"
#include "OsTestRunner.h"
#include "TestFiles.h"

#include "os/FileStatus.h"
#include "os/FileSystem.h"
#include "os/System.h"

#include <chrono>
#include <cstdio>
#include <filesystem>

#if !defined(_WIN32)
#include <sys/stat.h>
#endif

using os::FileStatus;
using testfiles::inTestFolder;

namespace {

// Large enough that a torn file would show.
std::string contentOfSize(char fill, size_t size) { return std::string(size, fill) + "\n"; }

// Whole seconds plus a part that Windows keeps (it counts in 100 ns).
// Longer than the retries of a replace on Windows last; the reader is killed once the replace has given up.
constexpr int kOutlastsRetriesMs = 10000;

// The fraction, 123456700 ns, is 1234567 steps of 100 ns, so Windows can store it without rounding
// and the tests may demand TimeSetting::Exact.
constexpr std::int64_t kSomeTimeNs = 1700000000LL * 1000000000 + 123456700;

} // namespace

// Takes the file to hold, the sharing word, the ready file to make and the milliseconds to hold.
// If the file does not open, the role exits with 3 and makes no ready file, so the test's waitFor
// gives up.
OS_CHILD_ROLE(holdOpen, arguments)
{
    const OpenForReading file(arguments.at(0), arguments.at(1) == "shares-deletion");
    if (!file.isOpen())
        return 3;
    // Made after the open has succeeded; made earlier, it could let the test replace a file that
    // nobody holds yet.
    testfiles::write(arguments.at(2), "open");
    os::pauseFor(std::chrono::milliseconds(std::stoi(arguments.at(3))));
    return 0;
}

// A reader that holds the target open, sharing its deletion or not, for less than the retries last or for longer:
// the replace succeeds or says why not, and the target is always one whole file, the old or the new.
OS_TEST(replaceWhileAnotherProcessReadsTheTarget)
{
    // mustReplace set to false allows both outcomes: an open reader does not hinder the replace on
    // POSIX, while on Windows it may outlast the retries.
    const struct
    {
        const char* row;
        bool sharesDeletion;
        int holdMs;
        bool mustReplace;
    } cases[] = {
        {"shares deletion, closes soon", true, 150, true},
        {"keeps deletion, closes soon", false, 150, true},
        {"shares deletion, stays open", true, kOutlastsRetriesMs, false},
        {"keeps deletion, stays open", false, kOutlastsRetriesMs, false},
    };
    // 65536 equal letters and a newline, 65537 bytes; a mixture of old and new would equal neither
    // string.
    const std::string oldContent = contentOfSize('o', 1 << 16);
    const std::string newContent = contentOfSize('n', 1 << 16);
    int n = 0;
    for (const auto& c : cases) {
        const ostest::Row row(c.row);
        // Each case has its own file names, so the ready file of an earlier case cannot end the
        // wait of a later one.
        const std::string target = inTestFolder("target" + std::to_string(++n));
        const std::string source = target + ".new";
        const std::string ready = target + ".open";
        testfiles::write(target, oldContent);
        testfiles::write(source, newContent);
        ChildProcess reader({"holdOpen", target, c.sharesDeletion ? "shares-deletion" : "keeps-deletion", ready,
                             std::to_string(c.holdMs)});
        OS_CHECK(testfiles::waitFor(ready));
        const os::Replacement replacement = os::replaceFile(source, target);
        const std::string now = testfiles::contentOf(target);
        if (replacement.replaced) {
            OS_CHECK(now == newContent);
            OS_CHECK(!testfiles::exists(source));
        } else {
            // A refusal must give a reason and leave both files as they were, so that the caller
            // still has the new content in the source.
            OS_CHECK(!c.mustReplace);
            OS_CHECK(!replacement.problem.empty());
            OS_CHECK(now == oldContent);
            OS_CHECK(testfiles::contentOf(source) == newContent);
        }
        OS_CHECK(replacement.attempts >= 1);
        ostest::note(std::string(replacement.replaced ? "replaced" : "refused (" + replacement.problem + ")") +
                     " after " + std::to_string(replacement.attempts) + " attempt(s)");
        // Status 0 shows that the reader ended by itself. The readers that hold for 10 seconds are
        // not waited for: the destructor kills them at the end of the loop's turn.
        if (c.mustReplace)
            OS_CHECK_EQUAL(reader.wait(), 0);
    }
}

// Same size, same modification time to the nanosecond: only which file it is tells the new one from the old.
OS_TEST(identityTellsAFileReplacedInTheSameMillisecond)
{
    const std::string file = inTestFolder("settings.ini");
    const std::string replacement = file + ".new";
    testfiles::write(file, "key=1\n");
    OS_CHECK(os::setModifiedTime(file, kSomeTimeNs) == os::TimeSetting::Exact);
    const FileStatus before = FileStatus::of(file);
    // Written while the first file still exists, so the two cannot share an inode number on one
    // device. Both contents are 6 bytes long, so the size does not tell them apart either.
    testfiles::write(replacement, "key=2\n");
    OS_CHECK(os::setModifiedTime(replacement, kSomeTimeNs) == os::TimeSetting::Exact);
    OS_CHECK(os::replaceFile(replacement, file).replaced);
    const FileStatus after = FileStatus::of(file);
    OS_CHECK(before.exists && before.regular && !before.directory);
    OS_CHECK_EQUAL(before.modifiedNs, kSomeTimeNs);
    OS_CHECK_EQUAL(after.modifiedNs, before.modifiedNs);
    OS_CHECK_EQUAL(after.size, before.size);
    // An inode number is unique within one device only, so a difference in either is enough.
    OS_CHECK(after.inode != before.inode || after.device != before.device);
    OS_CHECK(!after.holdsTheSameAs(before));
    OS_CHECK(after != before);
}

OS_TEST(statusOfAPathAndOfItsOpenFileAgree)
{
    const std::string file = inTestFolder("settings.ini");
    testfiles::write(file, "key=1\n");
    const OpenForReading open(file, true);
    OS_CHECK(open.isOpen());
    const FileStatus byPath = FileStatus::of(file);
    OS_CHECK(byPath == FileStatus::ofOpen(open.handle()));
    // Five characters and the newline make 6 bytes, on Windows too, because the helper writes in
    // binary mode.
    OS_CHECK_EQUAL(byPath.size, std::int64_t(6));
    OS_CHECK(byPath.modifiedNs > 0);
    OS_CHECK(byPath.statusChangedNs > 0);

    const FileStatus folder = FileStatus::of(ostest::testFolder());
    OS_CHECK(folder.exists && folder.directory && !folder.regular);
    const FileStatus missing = FileStatus::of(inTestFolder("missing"));
    OS_CHECK(!missing.exists && !missing.regular);
}

// Qt hands out C runtime descriptors; the system's handle of one must name the same open file.
OS_TEST(aRuntimeDescriptorGivesTheHandleOfItsFile)
{
    const std::string file = inTestFolder("settings.ini");
    testfiles::write(file, "key=1\n");
    std::FILE* const open = std::fopen(file.c_str(), "rb");
    OS_CHECK(open != nullptr);
    const os::NativeHandle handle = os::nativeHandleOf(fileno(open));
    OS_CHECK(handle != os::kNoHandle);
    OS_CHECK(FileStatus::ofOpen(handle) == FileStatus::of(file));
    // Closed after the comparison, which needs the descriptor's file still open.
    std::fclose(open);
    // -1 is what a failed open returns; it must give kNoHandle and not the handle of some other
    // file.
    OS_CHECK(os::nativeHandleOf(-1) == os::kNoHandle);
}

OS_TEST(ownerOnlyFileIsNewAndWhole)
{
    const std::string copy = inTestFolder("settings.ini.damaged");
    const std::string content = contentOfSize('d', 100000);
    const os::NewFile written = os::writeOwnerOnlyFile(copy, content);
    OS_CHECK(written.result == os::NewFile::Result::Written);
    OS_CHECK(testfiles::contentOf(copy) == content);
#if !defined(_WIN32)
    struct stat status {};
    OS_CHECK(::stat(copy.c_str(), &status) == 0);
    // The mask keeps the nine permission bits and drops the file type; 0600 lets the owner read
    // and write and gives nobody else access.
    OS_CHECK_EQUAL(status.st_mode & 0777, mode_t(0600));
#endif
    // A taken name has a result of its own, apart from Failed, and the file already there must
    // keep its content.
    const os::NewFile again = os::writeOwnerOnlyFile(copy, "other");
    OS_CHECK(again.result == os::NewFile::Result::NameTaken);
    OS_CHECK(testfiles::contentOf(copy) == content);
    const os::NewFile nowhere = os::writeOwnerOnlyFile(inTestFolder("missing/copy"), content);
    OS_CHECK(nowhere.result == os::NewFile::Result::Failed);
    OS_CHECK(!nowhere.problem.empty());
}

OS_TEST(removesOnlyAnEmptyFolder)
{
    const std::string empty = inTestFolder("empty");
    const std::string full = inTestFolder("full");
    OS_CHECK(std::filesystem::create_directory(empty) && std::filesystem::create_directory(full));
    testfiles::write(full + "/settings.ini", "key=1\n");
    OS_CHECK(os::removeEmptyFolder(empty));
    OS_CHECK(!testfiles::exists(empty));
    // Refusing a folder that still holds a file shows that the removal does not reach into its
    // content.
    OS_CHECK(!os::removeEmptyFolder(full));
    OS_CHECK(testfiles::exists(full + "/settings.ini"));
}

OS_TEST(aLinkIsTheSameFileUnderASecondName)
{
    const std::string file = inTestFolder("settings.ini");
    const std::string link = file + ".previous";
    testfiles::write(file, "key=1\n");
    OS_CHECK(os::linkFile(file, link));
    OS_CHECK(testfiles::contentOf(link) == "key=1\n");
    // Both statuses are read after the link is made, since adding a name changes the file's
    // status-change time on POSIX.
    OS_CHECK(FileStatus::of(link).holdsTheSameAs(FileStatus::of(file)));
    // The second name now exists, so linking again must fail and not replace it.
    OS_CHECK(!os::linkFile(file, link));
}
