#include "HostCommandTable.h"

#include "BashCompletion.h"
#include "HostCommands.h"
#include "HostHelp.h"

namespace {

using Needs = HostCommand::Needs;

const QVector<HostCommand> kRows{
    {QStringLiteral("help"), QStringLiteral("[COMMAND]"),
     QStringLiteral("lists the commands, or tells one command's use"), QString(), QStringLiteral("help set"), 0, 1,
     Needs::Nothing, [](const HostContext&, const QStringList& arguments) { return HostHelp::print(arguments.value(0)); }},
    {QStringLiteral("list"), QString(), QStringLiteral("prints every property as one JSON object"),
     QStringLiteral("The remembered password shows masked."), QStringLiteral("list"), 0, 0, Needs::Settings,
     [](const HostContext& context, const QStringList& arguments) { return HostCommands(context).list(arguments); }},
    {QStringLiteral("get"), QStringLiteral("NAME"), QStringLiteral("prints one property as JSON"),
     QStringLiteral("The remembered password shows masked."), QStringLiteral("get micVolume"), 1, 1, Needs::Settings,
     [](const HostContext& context, const QStringList& arguments) { return HostCommands(context).get(arguments); }},
    {QStringLiteral("set"), QStringLiteral("NAME VALUE"), QStringLiteral("writes one property"),
     QStringLiteral("VALUE is read as JSON where it parses, else as text. `set lastLoginPass -` reads the\n"
                    "password from standard input, so that it does not show in the process list."),
     QStringLiteral("set micVolume 30"), 2, 2, Needs::Settings,
     [](const HostContext& context, const QStringList& arguments) { return HostCommands(context).set(arguments); }},
    {QStringLiteral("eval"), QStringLiteral("EXPRESSION"),
     QStringLiteral("evaluates JavaScript in the QML engine and prints the result as JSON"),
     QStringLiteral("`clientSettings` and the type's enumerations (PluginClientSettings.NVR_BACKUP) are in scope."),
     QStringLiteral("eval 'clientSettings.addLocalDB(\"/data/rec1\", PluginClientSettings.NVR_BACKUP); "
                    "clientSettings.localDBList'"),
     1, 1, Needs::Settings,
     [](const HostContext& context, const QStringList& arguments) { return HostCommands(context).eval(arguments); }},
    {QStringLiteral("run"), QStringLiteral("PAGE.qml"),
     QStringLiteral("runs a QML file and exits with the code the page passes to Qt.exit"),
     QStringLiteral("`clientSettings` is in scope. A script error or QML warning ends the run with exit code 1."),
     QStringLiteral("run page.qml"), 1, 1, Needs::SettingsAndGui,
     [](const HostContext& context, const QStringList& arguments) { return HostCommands(context).run(arguments); }},
    {QStringLiteral("completion"), QString(), QStringLiteral("prints the bash completion script of the host"),
     QStringLiteral("Installed as share/bash-completion/completions/pluginhost; `source <(pluginhost completion)`\n"
                    "uses it in the current shell."),
     QStringLiteral("completion"), 0, 0, Needs::PluginType,
     [](const HostContext& context, const QStringList&) { return BashCompletion::print(context); }},
};

} // namespace

const QVector<HostCommand>& HostCommandTable::rows() { return kRows; }

const HostCommand* HostCommandTable::find(const QString& name)
{
    for (const HostCommand& row : kRows) {
        if (row.name == name)
            return &row;
    }
    return nullptr;
}
