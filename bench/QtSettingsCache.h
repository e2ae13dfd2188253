#pragma once

// Qt keeps the parsed files of closed QSettings in a process-wide cache and frees the
// least recently closed one when another file is closed: a start timed after earlier
// starts would pay for freeing their files, more often the more files it opens. Emptied
// before each block, every start pays only for its own files, as in a new process.
class QtSettingsCache
{
public:
    static void empty();
};
