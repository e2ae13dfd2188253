#pragma once

#include <chrono>
#include <string>

namespace os {

// The last system call's failure of this thread, in one line.
std::string lastSystemError();

void pauseFor(std::chrono::microseconds duration);

#if defined(_WIN32)
// Paths cross this layer in UTF-8; Windows takes them in UTF-16.
std::wstring widened(const std::string& utf8);
std::string narrowed(const std::wstring& utf16);
#endif

} // namespace os
