/*
 * Turns the thread's last error into one line of UTF-8, pauses in whole milliseconds, and converts
 * text between UTF-8 and UTF-16. Both conversions run twice, first to measure and then to fill.
 */
#include "os/System.h"

#include <windows.h>

namespace os {

std::string lastSystemError()
{
    // Read first, before the calls below can replace it.
    const DWORD code = GetLastError();
    // FormatMessageW allocates this buffer itself, and LocalFree gives it back; after a failure it
    // is still null, which LocalFree accepts.
    wchar_t* text = nullptr;
    const DWORD length = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                            FORMAT_MESSAGE_IGNORE_INSERTS,
                                        nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::wstring message = length ? std::wstring(text, length) : std::wstring();
    LocalFree(text);
    // One line: the system ends its messages with a line break.
    while (!message.empty() && (message.back() == L'\n' || message.back() == L'\r' || message.back() == L' '))
        message.pop_back();
    return message.empty() ? "system error " + std::to_string(code) : narrowed(message);
}

// Rounded up, so that 250 microseconds become 1 ms and not 0.
void pauseFor(std::chrono::microseconds duration)
{
    // Sleep counts milliseconds; a shorter pause still gives the slice away.
    Sleep(DWORD((duration.count() + 999) / 1000));
}

std::wstring widened(const std::string& utf8)
{
    // The conversion call treats a length of zero as an error.
    if (utf8.empty())
        return std::wstring();
    // As the size is passed, no terminator is counted or written.
    const int length = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), nullptr, 0);
    std::wstring wide(size_t(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), &wide[0], length);
    return wide;
}

std::string narrowed(const std::wstring& utf16)
{
    if (utf16.empty())
        return std::string();
    // The length is in bytes, which can exceed the number of UTF-16 units: one "é" takes two.
    const int length = WideCharToMultiByte(CP_UTF8, 0, utf16.data(), int(utf16.size()), nullptr, 0, nullptr, nullptr);
    std::string narrow(size_t(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, utf16.data(), int(utf16.size()), &narrow[0], length, nullptr, nullptr);
    return narrow;
}

} // namespace os
