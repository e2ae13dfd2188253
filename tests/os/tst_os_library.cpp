#include "ChildProcess.h"
#include "OsTestRunner.h"
#include "TestFiles.h"

#include "ZervLogUtl.h"
#include "os/Library.h"
#include "trace/TraceLog.h"

using testfiles::inTestFolder;

namespace {

const char kTracedAtExit[] = "AtExit";
const char kTracedInMain[] = "Traced::main";

// Traces from its destructor, which runs after every ordinary static object's, the trace library's binding
// included: as the framework's own clean-up deletes the plug-in's root object at exit.
class TracesAfterTheTraceLibrary
{
public:
    ~TracesAfterTheTraceLibrary()
    {
        if (armed)
            TraceLog::enter(kTracedAtExit);
    }
    // Set only by the traceAtExit role, so the test runner and the other roles leave no trace of
    // their own at exit.
    bool armed = false;
};

// 101 is the earliest priority open to programs: the object is constructed before ordinary statics
// and so destroyed after them.
TracesAfterTheTraceLibrary g_lateTracer __attribute__((init_priority(101)));

} // namespace

OS_CHILD_ROLE(traceAtExit, )
{
    g_lateTracer.armed = true;
    TraceLog::enter(kTracedInMain);
    return 0;
}

OS_TEST(standInTraceLibraryIsFoundCalledAndUnloaded)
{
    os::Library library(STAND_IN_TRACE_LIBRARY);
    OS_CHECK(library.isLoaded());
    OS_CHECK(library.problem().empty());
    const auto getGlobalObject =
        reinterpret_cast<LogTraceGetGlobalObjectFn>(library.entryPoint("LogTrace_GetGlobalObject"));
    OS_CHECK(getGlobalObject);
    OS_CHECK(!library.entryPoint("LogTrace_NoSuchEntry"));
    ZervLogObject* object = nullptr;
    OS_CHECK_EQUAL(getGlobalObject(0, &object), 0);
    OS_CHECK(object && object->registerModule);
    int moduleId = 0;
    object->registerModule(object->context, 19, "OsTests", &moduleId);
    OS_CHECK(moduleId > 0);
    library.unload();
    OS_CHECK(!library.isLoaded());
    OS_CHECK(!library.entryPoint("LogTrace_GetGlobalObject"));
}

OS_TEST(missingLibrarySaysWhy)
{
    const os::Library library(os::Library::fileNameFor("NoSuchLibrary"));
    OS_CHECK(!library.isLoaded());
    OS_CHECK(!library.problem().empty());
    OS_CHECK(!library.entryPoint("LogTrace_GetGlobalObject"));
}

OS_TEST(traceAfterTheTraceLibraryIsGoneIsDropped)
{
    const std::string log = inTestFolder("trace.log");
    ChildProcess::setEnvironment("ZERVLOG_FILE", log);
    ChildProcess::setEnvironment("ZERVLOG_LEVEL", "5");
    ChildProcess tracer({"traceAtExit"});
    OS_CHECK_EQUAL(tracer.wait(), 0);
    const std::string written = testfiles::contentOf(log);
    // This line shows that the child's log worked at all; without it, the missing exit trace below
    // would prove nothing.
    OS_CHECK(written.find(std::string(kTracedInMain) + ", Enter") != std::string::npos);
    OS_CHECK(written.find(kTracedAtExit) == std::string::npos);
}
