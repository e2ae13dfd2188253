#include "store/ThreadStack.h"

#if defined(Q_OS_LINUX)
#include <pthread.h>
#endif

namespace {

// What any thread the client starts has at least (Qt's default thread stack on the platforms it runs on).
constexpr qint64 kAssumedStack = 512 * 1024;

#if defined(Q_OS_LINUX)
// The thread's stack as the system gave it; looked up once per thread, since the lookup of the main thread's
// reads the process's memory map.
struct StackBounds
{
    const char* lowest = nullptr;
    qint64 size = 0;
};

StackBounds boundsOfThisThread()
{
    StackBounds bounds;
    pthread_attr_t attributes;
    if (pthread_getattr_np(pthread_self(), &attributes) != 0)
        return bounds;
    void* lowest = nullptr;
    size_t size = 0;
    if (pthread_attr_getstack(&attributes, &lowest, &size) == 0) {
        bounds.lowest = static_cast<const char*>(lowest);
        bounds.size = static_cast<qint64>(size);
    }
    pthread_attr_destroy(&attributes);
    return bounds;
}
#endif

} // namespace

qint64 ThreadStack::bytesLeft()
{
#if defined(Q_OS_LINUX)
    static thread_local const StackBounds bounds = boundsOfThisThread();
    if (!bounds.lowest)
        return kAssumedStack;
    // The stack grows down, towards its lowest address.
    const char here = 0;
    return qBound<qint64>(0, &here - bounds.lowest, bounds.size);
#else
    return kAssumedStack;
#endif
}
