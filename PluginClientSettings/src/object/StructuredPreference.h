#pragma once

#include <QString>
#include <QVariant>

class PluginClientSettings;

// One structured preference (a map, a list or a free-form value), as the tools
// see it: where it lives, which argument picks one of its entries, and the
// functions that read and write it through the settings object's own methods.
struct StructuredPreference
{
    using ChangeSignal = void (PluginClientSettings::*)();

    const char* name;
    // The type name of the value read and written.
    const char* type;
    // "host", "user", "model" or "station" when an argument picks one entry; null when none does.
    const char* argument;
    // Null for a key at the top level of the file.
    const QString* group;
    // Null when each key of the group is one entry, named by the argument.
    const QString* key;
    ChangeSignal changed;
    // What answers when nothing is stored.
    QVariant (*fallback)();
    QVariant (*read)(PluginClientSettings& settings, const QString& argument);
    // Null for a preference that has no writer.
    void (*write)(PluginClientSettings& settings, const QVariant& value, const QString& argument);
    // The map entry an argument stands for; null when it is the argument itself.
    QString (*entry)(const PluginClientSettings& settings, const QString& argument);
};
