#pragma once

#include "os/NativeHandle.h"

#include <string>

// A file held open for reading as another program (a reader, a virus scanner) holds it; on Windows, with or
// without sharing its deletion, which decides whether it may be replaced meanwhile.
class OpenForReading
{
public:
    OpenForReading(const std::string& path, bool sharesDeletion);
    ~OpenForReading();

    OpenForReading(const OpenForReading&) = delete;
    OpenForReading& operator=(const OpenForReading&) = delete;

    bool isOpen() const;
    os::NativeHandle handle() const;

private:
    os::NativeHandle m_handle = os::kNoHandle;
};
