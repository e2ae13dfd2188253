/*
 * Turns errno into text and sleeps for the full time asked, even when signals interrupt it.
 */
#include "os/System.h"

#include <cerrno>
#include <cstring>
#include <time.h>

namespace os {

std::string lastSystemError() { return std::strerror(errno); }

void pauseFor(std::chrono::microseconds duration)
{
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(duration);
    struct timespec wanted {};
    // 250 microseconds become 0 s and 250000 ns; tv_nsec must stay below one second.
    wanted.tv_sec = time_t(seconds.count());
    wanted.tv_nsec = long(std::chrono::duration_cast<std::chrono::nanoseconds>(duration - seconds).count());
    // An interrupted nanosleep writes the time left into wanted, so the next round sleeps only the
    // rest.
    while (::nanosleep(&wanted, &wanted) != 0 && errno == EINTR) {
    }
}

} // namespace os
