#include "OpenForReading.h"

#include <fcntl.h>
#include <unistd.h>

// Nothing here keeps an open file from being replaced: the sharing is the same either way.
OpenForReading::OpenForReading(const std::string& path, bool)
    : m_handle(::open(path.c_str(), O_RDONLY | O_CLOEXEC))
{
}

OpenForReading::~OpenForReading()
{
    if (isOpen())
        ::close(m_handle);
}

bool OpenForReading::isOpen() const { return m_handle != os::kNoHandle; }

os::NativeHandle OpenForReading::handle() const { return m_handle; }
