#pragma once

#include "os/NativeHandle.h"

#include <cstdint>
#include <string>

// The file operations of the settings store that differ between systems. Paths are in UTF-8 on Windows and in the
// system's encoding elsewhere.
namespace os {

enum class TimeSetting {
    Exact,
    // Only the owner may give a file an explicit time; someone else who may write it set it to now instead.
    Now,
    Failed,
};

// Sets the file's modification time, in nanoseconds since 1970 (to the 100 ns on Windows).
TimeSetting setModifiedTime(const std::string& path, std::int64_t modifiedNs);

// The system's handle of a C runtime descriptor, such as Qt gives for an open file; kNoHandle for none.
NativeHandle nativeHandleOf(int descriptor);

// Waits until what was written through the handle is on the disk.
bool syncFile(NativeHandle handle);

// Removes the folder when nothing is in it; false when something is, or when it cannot be removed.
bool removeEmptyFolder(const std::string& path);

// A second name for a file's content; costs no space.
bool linkFile(const std::string& target, const std::string& link);

struct Replacement
{
    bool replaced = false;
    // How often it was tried: on Windows a target that another process holds open without sharing its deletion
    // (a virus scanner, an indexer) refuses for a moment, and a few tries with growing pauses outlast it.
    int attempts = 0;
    // Why not, when not replaced; the target is then as it was and the source still there.
    std::string problem;
};

// Puts source in target's place in one step: every reader sees either the old file or the new one, whole.
Replacement replaceFile(const std::string& source, const std::string& target);

struct NewFile
{
    enum class Result {
        Written,
        NameTaken,
        Failed,
    };
    Result result = Result::Failed;
    std::string problem;
};

// Creates a file that only its owner may open, fails when the name is taken, writes the content and syncs it.
// A file that could not be written whole is removed.
NewFile writeOwnerOnlyFile(const std::string& path, const std::string& content);

} // namespace os
