#include "store/ThreadStack.h"

#if defined(Q_OS_LINUX)
#include <pthread.h>
#endif

namespace {

// What any thread the client starts has at least (Qt's default thread stack on the platforms it runs on).
constexpr qint64 kAssumedStack = 512 * 1024;

} // namespace

qint64 ThreadStack::bytesLeft()
{
#if defined(Q_OS_LINUX)
    pthread_attr_t attributes;
    if (pthread_getattr_np(pthread_self(), &attributes) != 0)
        return kAssumedStack;
    void* lowest = nullptr;
    size_t size = 0;
    const bool known = pthread_attr_getstack(&attributes, &lowest, &size) == 0;
    pthread_attr_destroy(&attributes);
    if (!known)
        return kAssumedStack;
    // The stack grows down, towards its lowest address.
    const char here = 0;
    const qint64 left = reinterpret_cast<const char*>(&here) - static_cast<const char*>(lowest);
    return qBound<qint64>(0, left, static_cast<qint64>(size));
#else
    return kAssumedStack;
#endif
}
