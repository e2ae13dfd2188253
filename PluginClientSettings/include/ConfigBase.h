#pragma once

// Configuration object the framework hands to the extended processors; opaque to plug-ins.
class ConfigBase
{
public:
    virtual ~ConfigBase() = default;
};
