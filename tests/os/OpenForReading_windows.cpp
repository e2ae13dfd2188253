/*
 * Holds a file open through CreateFileW from construction to destruction; without
 * FILE_SHARE_DELETE, Windows refuses to let others delete or rename the file as long as the handle
 * is open.
 */
#include "OpenForReading.h"

#include "os/System.h"

#include <windows.h>

OpenForReading::OpenForReading(const std::string& path, bool sharesDeletion)
    : m_handle(CreateFileW(os::widened(path).c_str(), GENERIC_READ,
                           FILE_SHARE_READ | FILE_SHARE_WRITE | (sharesDeletion ? FILE_SHARE_DELETE : 0), nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr))
{
}

OpenForReading::~OpenForReading()
{
    if (isOpen())
        CloseHandle(m_handle);
}

bool OpenForReading::isOpen() const { return m_handle != os::kNoHandle; }

os::NativeHandle OpenForReading::handle() const { return m_handle; }
