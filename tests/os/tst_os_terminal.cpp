/*
 * Checks that a process with a TerminationWatch notices a request to end and can finish in its own
 * way. The child polls the watch and exits with 0 once it sees the request.
 */
#include "ChildProcess.h"
#include "OsTestRunner.h"
#include "TestFiles.h"

#include "os/System.h"
#include "os/TerminationWatch.h"

#include <chrono>

namespace {

// Differs from 0, so a child that ran into its deadline is told apart from one that saw the
// request.
constexpr int kNoRequestSeen = 5;

} // namespace

OS_CHILD_ROLE(awaitEndRequest, arguments)
{
    const os::TerminationWatch watch;
    // Written after the watch is set up; an earlier signal could let the request arrive unwatched.
    testfiles::write(arguments.at(0), "watching");
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
        if (watch.requested())
            return 0;
        os::pauseFor(std::chrono::milliseconds(5));
    }
    return kNoRequestSeen;
}

OS_TEST(aRequestToEndIsSeenNotObeyed)
{
    const std::string ready = testfiles::inTestFolder("watching");
    ChildProcess child({"awaitEndRequest", ready});
    OS_CHECK(testfiles::waitFor(ready));
    child.askToEnd();
    OS_CHECK_EQUAL(child.wait(), 0);
}
