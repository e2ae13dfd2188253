#pragma once

#include <QElapsedTimer>

// Tells, cheaply and without waiting, whether the machine's network interfaces
// may have changed since it was last asked. On Linux it listens to the kernel's
// link events; elsewhere it answers yes once a short time has passed.
class InterfaceChangeWatch
{
public:
    InterfaceChangeWatch();
    ~InterfaceChangeWatch();
    InterfaceChangeWatch(const InterfaceChangeWatch&) = delete;
    InterfaceChangeWatch& operator=(const InterfaceChangeWatch&) = delete;

    // True at least once after every change; may also be true when nothing changed.
    bool changedSinceLastAsked();

private:
    bool linkEventsArrived();
    bool timeBoundPassed();

    int m_linkEvents = -1;
    QElapsedTimer m_sinceAsked;
};
