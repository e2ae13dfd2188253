#pragma once

#include <cstdarg>

// The trace-log library's one entry point hands out this record. Callers use
// only the context and the three function pointers, any of which may be null.
extern "C" {

typedef int (*ZervLogRegisterModuleFn)(void* context, int number, const char* moduleName, int* moduleId);
// Returns 0 when a message of this level code is wanted.
typedef int (*ZervLogFilterFn)(void* context, int levelCode, int reserved, const char* file, int line);
typedef void (*ZervLogWriteFn)(void* context, const char* format, va_list args);

struct ZervLogObject
{
    void* context;
    ZervLogRegisterModuleFn registerModule;
    ZervLogFilterFn filter;
    ZervLogWriteFn write;
};

typedef int (*LogTraceGetGlobalObjectFn)(int reserved, ZervLogObject** object);

#if defined(_WIN32)
__declspec(dllexport)
#else
__attribute__((visibility("default")))
#endif
int LogTrace_GetGlobalObject(int reserved, ZervLogObject** object);
}
