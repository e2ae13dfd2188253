// Stand-in for the maker's trace-log library: passes a message when its level is
// at most ZERVLOG_LEVEL (default 3) and writes "<module> <level> <text>" lines to
// the file named by ZERVLOG_FILE, or to standard error.
#include "ZervLogUtl.h"

#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <string>
#include <thread>

namespace {

struct LogState
{
    std::mutex mutex;
    std::map<int, std::string> moduleNames;
    int nextModuleId = 1;
    // The writer learns the level of its message from the same thread's filter call just before it.
    std::map<std::thread::id, int> pendingLevelCodes;
};

LogState& state()
{
    static LogState s;
    return s;
}

int configuredLevel()
{
    const char* text = std::getenv("ZERVLOG_LEVEL");
    return text && *text ? std::atoi(text) : 3;
}

int registerModule(void*, int, const char* moduleName, int* moduleId)
{
    LogState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    const int id = s.nextModuleId++;
    s.moduleNames[id] = moduleName ? moduleName : "";
    if (moduleId)
        *moduleId = id;
    return 0;
}

int filter(void*, int levelCode, int, const char*, int)
{
    const bool wanted = (levelCode & 0xFF) <= configuredLevel();
    if (wanted) {
        LogState& s = state();
        std::lock_guard<std::mutex> lock(s.mutex);
        s.pendingLevelCodes[std::this_thread::get_id()] = levelCode;
    }
    return wanted ? 0 : 1;
}

void write(void*, const char* format, va_list args)
{
    char text[4096];
    std::vsnprintf(text, sizeof text, format, args);

    LogState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    const int levelCode = s.pendingLevelCodes[std::this_thread::get_id()];
    const auto name = s.moduleNames.find(levelCode >> 8);
    const char* moduleName = name == s.moduleNames.end() ? "?" : name->second.c_str();
    const char* path = std::getenv("ZERVLOG_FILE");
    FILE* out = path && *path ? std::fopen(path, "a") : stderr;
    if (!out)
        return;
    std::fprintf(out, "%s %d %s\n", moduleName, levelCode & 0xFF, text);
    if (out != stderr)
        std::fclose(out);
}

ZervLogObject g_logObject{&g_logObject, &registerModule, &filter, &write};

} // namespace

int LogTrace_GetGlobalObject(int, ZervLogObject** object)
{
    if (!object)
        return -1;
    *object = &g_logObject;
    return 0;
}
