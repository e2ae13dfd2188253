#pragma once

#include "HostContext.h"

#include <QString>
#include <QStringList>

// The bash completion script of the host: its options, its commands from the
// command table, and the settings object's preference names where a command
// takes a NAME.
class BashCompletion
{
public:
    // Prints the script for the loaded plug-in; the exit code.
    static int print(const HostContext& context);
    static QString script(const QStringList& preferenceNames);
};
