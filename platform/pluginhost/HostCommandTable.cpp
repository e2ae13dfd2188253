/*
 * Holds the host's commands as one constant table and looks them up by name. Each row joins the
 * texts for help and completion, the argument bounds and what must be loaded to the functions that
 * do the work. Those functions are thin lambdas: each builds its handler from the context it is
 * given, passes the arguments on and returns the handler's exit code, so no state is kept between
 * calls. The completion command reads this same table through rows() while it runs, which works
 * because the lambdas are called only after the table is built.
 */
#include "HostCommandTable.h"

#include "BashCompletion.h"
#include "HostCommands.h"
#include "HostHelp.h"
#include "HostMonitor.h"

namespace {

using Needs = HostCommand::Needs;

// The fields are set by position, so a row must follow the member order of HostCommand; one that
// stops after run leaves check null. The lambdas capture nothing, as they must convert to plain
// function pointers. The two numbers count literal options too: "reset" names three words but
// takes at most 2 arguments, so ARGUMENT and --all cannot be given together. "help" without an
// argument passes an empty string, because value(0) tolerates a missing element. Both functions of
// "monitor" dereference context.settings, so the settings object must exist by the time check
// runs, not only for run.
const QVector<HostCommand> kRows{
    {QStringLiteral("help"), QStringLiteral("[COMMAND]"),
     QStringLiteral("lists the commands, or tells one command's use"), QString(), QStringLiteral("help set"), 0, 1,
     Needs::Nothing, [](const HostContext&, const QStringList& arguments) { return HostHelp::print(arguments.value(0)); }},
    {QStringLiteral("list"), QStringLiteral("[--all]"),
     QStringLiteral("prints every property as one JSON object; with --all every preference"),
     QStringLiteral("Without --all the properties as QML reads them, with --all every preference as `get` reads\n"
                    "it: one that takes an argument shows its whole stored value. Nothing is stored, not even\n"
                    "the defaults some readers store. The remembered password shows masked."),
     QStringLiteral("list --all"), 0, 1, Needs::SettingsToRead,
     [](const HostContext& context, const QStringList& arguments) { return HostCommands(context).list(arguments); }},
    {QStringLiteral("get"), QStringLiteral("NAME [ARGUMENT] [--raw]"), QStringLiteral("prints one preference as JSON"),
     QStringLiteral("NAME is a property or a reader (getStartupSetting, or startupSetting); ARGUMENT is the\n"
                    "host, user, model or station of a preference that takes one (`describe` names it); without\n"
                    "it such a preference shows its whole stored value. The remembered password shows masked.\n"
                    "--raw prints the plain form for scripts: text without quotes, a list one element a line,\n"
                    "nothing for no value; numbers, true/false and maps as JSON. Nothing is stored; a\n"
                    "--settings-dir that does not exist is exit code 1, and is not made."),
     QStringLiteral("get exportPath --raw"), 1, 3, Needs::SettingsToRead,
     [](const HostContext& context, const QStringList& arguments) { return HostCommands(context).get(arguments); }},
    {QStringLiteral("set"), QStringLiteral("NAME [ARGUMENT] VALUE"), QStringLiteral("writes one preference"),
     QStringLiteral("VALUE must fit the preference's type. Text and times are read as JSON where it parses, else\n"
                    "as they stand. Maps, lists and free-form values take JSON only: malformed JSON is refused with\n"
                    "the parser's message; text meant as text is written as a JSON string ('\"text\"').\n"
                    "An enumeration takes one of its choices by name or by number (`describe` lists them).\n"
                    "A whole number that does not fit 64 bits is exit code 2; one outside the preference's range, 1.\n"
                    "`set lastLoginPass -` reads the password from standard input, so that it does not show\n"
                    "in the process list."),
     QStringLiteral("set micVolume 30"), 2, 3, Needs::Settings,
     [](const HostContext& context, const QStringList& arguments) { return HostCommands(context).set(arguments); },
     [](const HostContext& context, const QStringList& arguments) { return HostCommands(context).checkSet(arguments); }},
    {QStringLiteral("describe"), QStringLiteral("NAME"),
     QStringLiteral("prints how a preference is stored and which layer answers it now, as JSON"),
     QStringLiteral("Its type, access, group and key, the fallback that answers when nothing is stored, the layer\n"
                    "that answers now (settings file, defaults file, registry or built-in), its change signal,\n"
                    "the argument it takes, a line on what it controls, and an enumeration's choices."),
     QStringLiteral("describe snapshotFormat"), 1, 1, Needs::SettingsToRead,
     [](const HostContext& context, const QStringList& arguments) { return HostCommands(context).describe(arguments); }},
    {QStringLiteral("reset"), QStringLiteral("NAME [ARGUMENT] [--all]"),
     QStringLiteral("removes a stored preference, so that the lower layers answer again"),
     QStringLiteral("With ARGUMENT only that entry. A preference kept per entry (a host, user, model, station,\n"
                    "database or device) needs ARGUMENT or --all, which resets every entry; without either it\n"
                    "is exit code 2. The change signal is emitted when the answer changes."),
     QStringLiteral("reset snapshotFormat"), 1, 2, Needs::Settings,
     [](const HostContext& context, const QStringList& arguments) { return HostCommands(context).reset(arguments); },
     [](const HostContext& context, const QStringList& arguments) { return HostCommands(context).checkReset(arguments); }},
    {QStringLiteral("export"), QString(),
     QStringLiteral("prints every preference the settings file holds as one JSON object"),
     QStringLiteral("Values as the file holds them, the remembered password as its encrypted text; `import`\n"
                    "takes the document back. Preferences that only lower layers answer are left out."),
     QStringLiteral("export"), 0, 0, Needs::Settings,
     [](const HostContext& context, const QStringList& arguments) { return HostCommands(context).exportAll(arguments); }},
    {QStringLiteral("import"), QStringLiteral("FILE"),
     QStringLiteral("stores a document of `export` in one locked update; FILE - reads standard input"),
     QStringLiteral("Every entry is checked first: an unknown name, a value of the wrong type or a malformed\n"
                    "value changes nothing and is exit code 1, naming the entry. A preference kept per entry\n"
                    "takes the document's entries in place of its own."),
     QStringLiteral("import preferences.json"), 1, 1, Needs::Settings,
     [](const HostContext& context, const QStringList& arguments) { return HostCommands(context).import(arguments); }},
    {QStringLiteral("monitor"), QStringLiteral("[NAME ...]"),
     QStringLiteral("prints one JSON line for each change of the named preferences until interrupted"),
     QStringLiteral("All that have a change signal when none is named; changes made by other processes too.\n"
                    "SIGINT or SIGTERM ends it with exit code 0; a name without a change signal is exit code 2."),
     QStringLiteral("monitor micVolume micMute"), 0, HostCommand::kAnyNumber, Needs::SettingsToRead,
     [](const HostContext& context, const QStringList& arguments) { return HostMonitor(*context.settings).run(arguments); },
     [](const HostContext& context, const QStringList& arguments) { return HostMonitor(*context.settings).check(arguments); }},
    {QStringLiteral("eval"), QStringLiteral("EXPRESSION"),
     QStringLiteral("evaluates JavaScript in the QML engine and prints the result as JSON"),
     QStringLiteral("`clientSettings` and the type's enumerations (PluginClientSettings.NVR_BACKUP) are in scope.\n"
                    "A change it makes that is not stored is exit code 1 with the reason, and no result is printed."),
     QStringLiteral("eval 'clientSettings.addLocalDB(\"/data/rec1\", PluginClientSettings.NVR_BACKUP); "
                    "clientSettings.localDBList'"),
     1, 1, Needs::Settings,
     [](const HostContext& context, const QStringList& arguments) { return HostCommands(context).eval(arguments); }},
    {QStringLiteral("run"), QStringLiteral("PAGE.qml"),
     QStringLiteral("runs a QML file and exits with the code the page passes to Qt.exit"),
     QStringLiteral("`clientSettings` is in scope. A script error or QML warning ends the run with exit code 1;\n"
                    "where the page exits with 0, a change it made that is not stored makes it 1, with the reason."),
     QStringLiteral("run page.qml"), 1, 1, Needs::SettingsAndGui,
     [](const HostContext& context, const QStringList& arguments) { return HostCommands(context).run(arguments); }},
    {QStringLiteral("completion"), QString(), QStringLiteral("prints the bash completion script of the host"),
     QStringLiteral("Installed as share/bash-completion/completions/pluginhost; `source <(pluginhost completion)`\n"
                    "uses it in the current shell."),
     QStringLiteral("completion"), 0, 0, Needs::PluginType,
     [](const HostContext& context, const QStringList&) { return BashCompletion::print(context); }},
};

} // namespace

// Returns the table itself, not a copy; it lives until the program ends, and the completion script
// lists the commands in its order. Do not call this while another file's static objects are being
// initialised: the order between files is not fixed, so the table may not be built yet.
const QVector<HostCommand>& HostCommandTable::rows() { return kRows; }

// The match is exact and case-sensitive: "set" finds its row, "Set" and "se" find none. The
// pointer leads into the table, so it stays valid while the table lives and the caller must not
// delete it. Names have to be unique, since the first match wins and a second row of the same name
// could never be reached here, though the completion would still list it.
const HostCommand* HostCommandTable::find(const QString& name)
{
    // The reference matters: with a copy for the loop variable, the address returned below would
    // dangle as soon as the function ends.
    for (const HostCommand& row : kRows) {
        if (row.name == name)
            return &row;
    }
    // An unknown name ends here, and so does an empty one, as no row has an empty name. Callers
    // must test for null before they use the row.
    return nullptr;
}
