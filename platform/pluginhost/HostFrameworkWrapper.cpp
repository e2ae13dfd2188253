/*
 * Answers the framework's question with the flag given at construction, ignoring the handle.
 */
#include "HostFrameworkWrapper.h"

HostFrameworkWrapper::HostFrameworkWrapper(bool standalonePlayer)
    : m_standalonePlayer(standalonePlayer)
{
}

bool HostFrameworkWrapper::IsStandalonePlayer(void*) { return m_standalonePlayer; }
