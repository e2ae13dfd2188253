#pragma once

// Where a trace call was made; taken at the caller by default arguments, so that
// helpers shared by several source files still report their caller's file.
struct TraceLocation
{
    const char* file;
    int line;

    static constexpr TraceLocation here(const char* file = __builtin_FILE(), int line = __builtin_LINE())
    {
        return TraceLocation{file, line};
    }
};

// The plug-in's binding to the maker's trace-log library, loaded when the plug-in
// is. Without the library every call is a silent no-op.
class TraceLog
{
public:
    enum Level {
        LevelWarning = 2,
        LevelInfo = 3,
        LevelEntry = 5,
    };

    // Asks the library's filter; true when a message of this level is wanted.
    static bool accepts(Level level, TraceLocation where);
    // Writes a message whose level accepts() has just passed.
    static void writeAccepted(const char* format, ...)
#if defined(__GNUC__)
        __attribute__((format(printf, 1, 2)))
#endif
        ;
    static void warning(const char* message, TraceLocation where = TraceLocation::here());
    static void warning(const char* format, const char* functionName, TraceLocation where = TraceLocation::here());
    static void enter(const char* functionName, TraceLocation where = TraceLocation::here());
    static void leave(const char* functionName, TraceLocation where = TraceLocation::here());
};
