#include "object/InterfaceChangeWatch.h"

#include <QtGlobal>

#if defined(Q_OS_LINUX)
#include <cerrno>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace {

// Where no link events are heard: how long an answer is trusted.
constexpr qint64 kTrustedMs = 1000;

} // namespace

InterfaceChangeWatch::InterfaceChangeWatch()
{
#if defined(Q_OS_LINUX)
    // Subscribed before anyone asks, so that a change during the first lookup is reported at the next question.
    m_linkEvents = ::socket(AF_NETLINK, SOCK_RAW | SOCK_NONBLOCK | SOCK_CLOEXEC, NETLINK_ROUTE);
    sockaddr_nl address{};
    address.nl_family = AF_NETLINK;
    address.nl_groups = RTMGRP_LINK;
    if (m_linkEvents >= 0 && ::bind(m_linkEvents, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        ::close(m_linkEvents);
        m_linkEvents = -1;
    }
#endif
    m_sinceAsked.start();
}

InterfaceChangeWatch::~InterfaceChangeWatch()
{
#if defined(Q_OS_LINUX)
    if (m_linkEvents >= 0)
        ::close(m_linkEvents);
#endif
}

bool InterfaceChangeWatch::changedSinceLastAsked()
{
    return m_linkEvents >= 0 ? linkEventsArrived() : timeBoundPassed();
}

bool InterfaceChangeWatch::linkEventsArrived()
{
    bool arrived = false;
#if defined(Q_OS_LINUX)
    // Every waiting event is read, so that the next question starts afresh; what they say does not matter.
    char buffer[8192];
    for (;;) {
        const ssize_t received = ::recv(m_linkEvents, buffer, sizeof buffer, MSG_DONTWAIT);
        if (received > 0) {
            arrived = true;
            continue;
        }
        if (received < 0 && errno == EINTR)
            continue;
        if (received < 0 && errno == ENOBUFS) {
            arrived = true; // events were dropped: any of them may have been a change
            continue;
        }
        break;
    }
#endif
    return arrived;
}

bool InterfaceChangeWatch::timeBoundPassed()
{
    if (m_sinceAsked.elapsed() < kTrustedMs)
        return false;
    m_sinceAsked.restart();
    return true;
}
