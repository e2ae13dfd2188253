#pragma once

namespace os {

// An open file as the system names it: a HANDLE on Windows, a descriptor elsewhere.
#if defined(_WIN32)
using NativeHandle = void*;
inline const NativeHandle kNoHandle = reinterpret_cast<void*>(-1);
#else
using NativeHandle = int;
inline constexpr NativeHandle kNoHandle = -1;
#endif

} // namespace os
