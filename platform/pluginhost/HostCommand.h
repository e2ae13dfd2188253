#pragma once

#include "HostContext.h"

#include <QString>
#include <QStringList>

// One row of the host's command table: what help shows of the command, how
// many arguments it takes, what it needs loaded, and the functions that check and run it.
struct HostCommand
{
    enum class Needs {
        Nothing,
        // The plug-in's object, not initialised: its type only, no file is touched.
        PluginType,
        Settings,
        // The settings object, only looked at: nothing is stored, and a settings folder that is not there is
        // reported rather than made.
        SettingsToRead,
        // The settings object in a GUI application, for QML pages with windows.
        SettingsAndGui,
    };
    static constexpr int kAnyNumber = -1;

    QString name;
    // The arguments as usage shows them, e.g. "NAME VALUE"; the first word tells
    // the completion what to offer (NAME, COMMAND, PAGE.qml, or a literal option).
    QString synopsis;
    QString summary;
    // More lines for `help COMMAND`; may be empty.
    QString details;
    // A command line that runs as written against a fresh settings folder.
    QString example;
    int minArguments = 0;
    int maxArguments = 0;
    Needs needs = Needs::Settings;
    int (*run)(const HostContext& context, const QStringList& arguments) = nullptr;
    // Null, or the errors of the arguments the catalogue tells of before the plug-in is initialised (a
    // preference's kind, a value no preference holds): 0, or the exit code after the error. It runs before
    // the plug-in makes its folders and defaults file, so that a wrong command line touches no file.
    int (*check)(const HostContext& context, const QStringList& arguments) = nullptr;

    // Whether ARGUMENTS are as many as the command takes: the literal options of the synopsis ("[--all]")
    // may stand anywhere, once each, and the other arguments are no more than its other words.
    bool accepts(const QStringList& arguments) const;
    // The synopsis's literal options, without their brackets.
    QStringList literalOptions() const;
};
