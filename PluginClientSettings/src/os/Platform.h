#pragma once

namespace os {

// For the few choices that follow the system rather than a system call: which folders stand for which.
#if defined(_WIN32)
inline constexpr bool kWindows = true;
#else
inline constexpr bool kWindows = false;
#endif

} // namespace os
