#pragma once

#include "FrameworkWrapperBase.h"

// The host's answer to the plug-in's one question of the framework.
class HostFrameworkWrapper : public FrameworkWrapperBase
{
public:
    explicit HostFrameworkWrapper(bool standalonePlayer);
    bool IsStandalonePlayer(void* hostHandle) override;

private:
    bool m_standalonePlayer;
};
