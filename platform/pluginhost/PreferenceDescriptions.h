#pragma once

#include <QString>

// One line for each preference saying what it controls in the client, for `describe`.
class PreferenceDescriptions
{
public:
    // Empty for a name the host has no line for.
    static QString of(const QString& name);
};
