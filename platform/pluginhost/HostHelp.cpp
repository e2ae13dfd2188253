/*
 * Builds the help texts as strings and prints them. With no command named it lists options and
 * commands in two columns, taking the options from a fresh HostOptions and the commands from
 * HostCommandTable, so a new row there appears without a change here. With a command named it
 * prints that row's usage, summary, details if there are any, and example.
 */
#include "HostHelp.h"

#include "HostCommandTable.h"
#include "HostOptions.h"
#include "HostOutput.h"

#include <QStringList>

namespace {

constexpr int kFirstColumnWidth = 32;

// A one-letter name gets one dash and a longer one two, giving "-h, --help" or "--width PX".
QString optionText(const QCommandLineOption& option)
{
    QStringList names;
    for (const QString& name : option.names())
        names.append((name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name);
    QString text = names.join(QStringLiteral(", "));
    if (!option.valueName().isEmpty())
        text += QLatin1Char(' ') + option.valueName();
    return text;
}

// The second column starts after 34 characters: 2 for the indent, 31 for the padded text and 1
// space. Longer text is not cut; it pushes its description to the right, still one space apart.
QString row(const QString& first, const QString& second)
{
    return QStringLiteral("  ") + first.leftJustified(kFirstColumnWidth - 1) + QLatin1Char(' ') + second;
}

QString commandWithArguments(const HostCommand& command)
{
    return command.synopsis.isEmpty() ? command.name : command.name + QLatin1Char(' ') + command.synopsis;
}

} // namespace

int HostHelp::print(const QString& command)
{
    if (command.isEmpty()) {
        HostOutput::print(overview());
        return 0;
    }
    const HostCommand* row = HostCommandTable::find(command);
    if (!row)
        return HostOutput::usageError(QStringLiteral("unknown command '%1'").arg(command));
    HostOutput::print(commandHelp(*row));
    return 0;
}

QString HostHelp::overview()
{
    QStringList lines{QStringLiteral("usage: pluginhost [OPTION ...] [COMMAND [ARGUMENT ...]]"),
                      QStringLiteral("Loads the client settings plug-in as the client framework does and works with "
                                     "its settings;"),
                      QStringLiteral("without a command it opens the settings page."),
                      QString(), QStringLiteral("Options:")};
    // definitions() returns a list of its own, so the loop can go on after the temporary
    // HostOptions is gone.
    for (const QCommandLineOption& option : HostOptions().definitions())
        lines.append(row(optionText(option), option.description()));
    lines += QStringList{QString(), QStringLiteral("Commands:")};
    for (const HostCommand& command : HostCommandTable::rows())
        lines.append(row(commandWithArguments(command), command.summary));
    lines += QStringList{QString(), QStringLiteral("`pluginhost help COMMAND` tells more of one command.")};
    return lines.join(QLatin1Char('\n'));
}

QString HostHelp::commandHelp(const HostCommand& command)
{
    QStringList lines{QStringLiteral("usage: ") + usage(command), command.summary};
    if (!command.details.isEmpty())
        lines.append(command.details);
    lines.append(QStringLiteral("example: pluginhost ") + command.example);
    return lines.join(QLatin1Char('\n'));
}

QString HostHelp::usage(const HostCommand& command)
{
    return QStringLiteral("pluginhost ") + commandWithArguments(command);
}
