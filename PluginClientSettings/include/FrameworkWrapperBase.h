#pragma once

// What the client framework offers its plug-ins. The settings plug-in asks it one thing.
class FrameworkWrapperBase
{
public:
    virtual ~FrameworkWrapperBase() = default;

    // Whether the host identified by hostHandle runs as the standalone player.
    virtual bool IsStandalonePlayer(void* hostHandle) = 0;
};
