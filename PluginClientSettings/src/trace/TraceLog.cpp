#include "trace/TraceLog.h"

#include "ZervLogUtl.h"

#include "os/Library.h"

#include <cstdarg>
#include <string>

namespace {

constexpr int kRegisterNumber = 19;
constexpr char kModuleName[] = "ClientSettings";
constexpr char kLibraryBaseName[] = "ZervLogUtl";
constexpr char kEntryPoint[] = "LogTrace_GetGlobalObject";

// What the plug-in holds of the library. Plain data, set up before any code runs and never destroyed, so that a
// trace from a destructor that runs after the library is gone (the framework may delete the root object in its
// own clean-up at exit) reads a null object rather than the library's freed memory.
struct TraceBinding
{
    const ZervLogObject* object = nullptr;
    int moduleId = 0;

    int levelCode(int level) const { return (moduleId << 8) | level; }
};

TraceBinding g_binding;

// Loaded with the plug-in, freed when it unloads; the log object itself belongs to the library.
class TraceLibrary
{
public:
    TraceLibrary()
        : m_library(open())
    {
        const auto getGlobalObject = reinterpret_cast<LogTraceGetGlobalObjectFn>(m_library.entryPoint(kEntryPoint));
        if (!getGlobalObject)
            return;
        ZervLogObject* object = nullptr;
        getGlobalObject(0, &object);
        if (object && object->registerModule)
            object->registerModule(object->context, kRegisterNumber, kModuleName, &g_binding.moduleId);
        g_binding.object = object;
    }

    // Forgets the log object before the library that holds it is unloaded.
    ~TraceLibrary() { g_binding.object = nullptr; }

    TraceLibrary(const TraceLibrary&) = delete;
    TraceLibrary& operator=(const TraceLibrary&) = delete;

private:
    // Beside this module first, then in the lib folder beside a program's bin folder: the layout of both the build
    // and the install tree. The plain name last, for a library where the system looks; loading by name alone would
    // not see our run path when a sanitizer intercepts it.
    static os::Library open()
    {
        const std::string fileName = os::Library::fileNameFor(kLibraryBaseName);
        const std::string folder = os::Library::folderHolding(reinterpret_cast<const void*>(&TraceLog::accepts));
        if (!folder.empty()) {
            for (const std::string& path : {folder + fileName, folder + "../lib/" + fileName}) {
                os::Library beside(path);
                if (beside.isLoaded())
                    return beside;
            }
        }
        return os::Library(fileName);
    }

    os::Library m_library;
};

const TraceLibrary g_traceLibrary;

} // namespace

bool TraceLog::accepts(Level level, TraceLocation where)
{
    const ZervLogObject* object = g_binding.object;
    if (!object || !object->context || !object->filter)
        return false;
    return object->filter(object->context, g_binding.levelCode(level), 0, where.file, where.line) == 0;
}

void TraceLog::writeAccepted(const char* format, ...)
{
    const ZervLogObject* object = g_binding.object;
    if (!object || !object->context || !object->write)
        return;
    va_list args;
    va_start(args, format);
    object->write(object->context, format, args);
    va_end(args);
}

void TraceLog::warning(const char* message, TraceLocation where)
{
    if (accepts(LevelWarning, where))
        writeAccepted("%s", message);
}

void TraceLog::warning(const char* format, const char* functionName, TraceLocation where)
{
    if (accepts(LevelWarning, where))
        writeAccepted(format, functionName);
}

void TraceLog::enter(const char* functionName, TraceLocation where)
{
    if (accepts(LevelEntry, where))
        writeAccepted("%s, Enter", functionName);
}

void TraceLog::leave(const char* functionName, TraceLocation where)
{
    if (accepts(LevelEntry, TraceLocation{where.file, 0}))
        writeAccepted("%s, Leave", functionName);
}
