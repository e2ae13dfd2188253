#include "trace/TraceLog.h"

#include "ZervLogUtl.h"

#include <cstdarg>
#include <string>

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace {

constexpr int kRegisterNumber = 19;
constexpr char kModuleName[] = "ClientSettings";

// Loaded with the plug-in, freed when it unloads; the log object itself belongs to the library.
class TraceLibrary
{
public:
    TraceLibrary()
    {
        m_handle = open();
        if (!m_handle)
            return;
        const auto getGlobalObject = reinterpret_cast<LogTraceGetGlobalObjectFn>(symbol("LogTrace_GetGlobalObject"));
        if (!getGlobalObject)
            return;
        ZervLogObject* object = nullptr;
        getGlobalObject(0, &object);
        if (object && object->registerModule)
            object->registerModule(object->context, kRegisterNumber, kModuleName, &m_moduleId);
        m_object = object;
    }

    ~TraceLibrary()
    {
        if (!m_handle)
            return;
#if defined(_WIN32)
        FreeLibrary(static_cast<HMODULE>(m_handle));
#else
        dlclose(m_handle);
#endif
    }

    TraceLibrary(const TraceLibrary&) = delete;
    TraceLibrary& operator=(const TraceLibrary&) = delete;

    const ZervLogObject* object() const { return m_object; }
    int levelCode(int level) const { return (m_moduleId << 8) | level; }

private:
    static void* open()
    {
#if defined(_WIN32)
        return LoadLibraryA("ZervLogUtl.dll");
#else
        // Beside this module first, then in the lib folder beside a program's bin folder: the
        // layout of both the build and the install tree. The plain name last, for a system-wide
        // library; dlopen alone would not see our run path when a sanitizer intercepts it.
        Dl_info self{};
        if (dladdr(reinterpret_cast<void*>(&TraceLog::accepts), &self) && self.dli_fname) {
            const std::string path(self.dli_fname);
            const std::string folder = path.substr(0, path.find_last_of('/') + 1);
            for (const char* relative : {"libZervLogUtl.so", "../lib/libZervLogUtl.so"}) {
                if (void* handle = dlopen((folder + relative).c_str(), RTLD_NOW | RTLD_LOCAL))
                    return handle;
            }
        }
        return dlopen("libZervLogUtl.so", RTLD_NOW | RTLD_LOCAL);
#endif
    }

    void* symbol(const char* name) const
    {
#if defined(_WIN32)
        return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(m_handle), name));
#else
        return dlsym(m_handle, name);
#endif
    }

    void* m_handle = nullptr;
    ZervLogObject* m_object = nullptr;
    int m_moduleId = 0;
};

const TraceLibrary g_traceLibrary;

} // namespace

bool TraceLog::accepts(Level level, TraceLocation where)
{
    const ZervLogObject* object = g_traceLibrary.object();
    if (!object || !object->context || !object->filter)
        return false;
    return object->filter(object->context, g_traceLibrary.levelCode(level), 0, where.file, where.line) == 0;
}

void TraceLog::writeAccepted(const char* format, ...)
{
    const ZervLogObject* object = g_traceLibrary.object();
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
