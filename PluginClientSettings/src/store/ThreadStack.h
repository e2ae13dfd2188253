#pragma once

#include <QtGlobal>

// How much stack the calling thread has left, for walks whose depth follows the data.
class ThreadStack
{
public:
    // Bytes between the caller's frame and the end of this thread's stack; a fixed,
    // conservative figure where the platform does not tell.
    static qint64 bytesLeft();
};
