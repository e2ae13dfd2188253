#pragma once

#include <QString>

struct HostCommand;

// The host's help, written from its option list and command table.
class HostHelp
{
public:
    // Prints the overview, or COMMAND's help when one is named; the exit code.
    static int print(const QString& command);
    static QString overview();
    static QString commandHelp(const HostCommand& command);
    // "pluginhost NAME SYNOPSIS".
    static QString usage(const HostCommand& command);
};
