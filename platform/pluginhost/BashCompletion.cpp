/*
 * Generates the shell script from the host's own option definitions and command table, so a new
 * option or command shows up in it without a change here. script() first writes three shell
 * variables holding the word lists, then the fixed function with its four places filled in: file
 * options, directory options, all options that take a value, and one case arm per command whose
 * first argument can be completed. print() adds the preference names taken from the loaded plug-in
 * and sends the result to the output.
 */
#include "BashCompletion.h"

#include "HostCommandTable.h"
#include "HostCommands.h"
#include "HostOptions.h"
#include "HostOutput.h"

namespace {

// The shell function walks the words before the cursor: options with a value
// skip it, the first other word is the command, and the words after it count
// the argument's position.
const char kFunction[] = R"(_pluginhost()
{
    local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]}
    case $prev in
        %1) COMPREPLY=($(compgen -f -- "$cur")); return ;;
        %2) COMPREPLY=($(compgen -d -- "$cur")); return ;;
    esac
    local i command= position=0
    for ((i = 1; i < COMP_CWORD; ++i)); do
        if [[ -n $command ]]; then
            position=$((position + 1))
        else
            case ${COMP_WORDS[i]} in
                %3) i=$((i + 1)) ;;
                -*) ;;
                *) command=${COMP_WORDS[i]} ;;
            esac
        fi
    done
    if [[ -z $command ]]; then
        COMPREPLY=($(compgen -W "$_pluginhost_options $_pluginhost_commands" -- "$cur"))
        return
    fi
    case $command:$position in
%4    esac
}
complete -F _pluginhost pluginhost
)";

// The list becomes one double-quoted shell string that compgen -W splits again at the blanks.
// Nothing is escaped, so a word must hold no blank, quote or dollar sign.
QString quotedWords(const QStringList& words) { return QLatin1Char('"') + words.join(QLatin1Char(' ')) + QLatin1Char('"'); }

// The options' names, of those whose value name is one of VALUENAMES (an empty one for plain switches).
QStringList optionWords(const QStringList& valueNames)
{
    QStringList words;
    for (const QCommandLineOption& option : HostOptions().definitions()) {
        if (!valueNames.contains(option.valueName()))
            continue;
        // An option with several names gives a word for each; a name of one letter gets one dash,
        // a longer one two.
        for (const QString& name : option.names())
            words.append((name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name);
    }
    return words;
}

// Collects the value names in use and lets optionWords() match them; a value name shared by two
// options is listed twice, which does not repeat any option.
QStringList optionsWithValue()
{
    QStringList valueNames;
    for (const QCommandLineOption& option : HostOptions().definitions()) {
        if (!option.valueName().isEmpty())
            valueNames.append(option.valueName());
    }
    return optionWords(valueNames);
}

QStringList commandNames()
{
    QStringList names;
    for (const HostCommand& command : HostCommandTable::rows())
        names.append(command.name);
    return names;
}

// What a command's first argument completes to, from the first word of its synopsis.
QString argumentCompletion(const HostCommand& command)
{
    // "[--all]" gives "--all", and "[NAME ...]" is cut at the blank to "[NAME" and so gives
    // "NAME".
    const QString first = command.synopsis.section(QLatin1Char(' '), 0, 0).remove(QLatin1Char('[')).remove(QLatin1Char(']'));
    if (first == QLatin1String("NAME"))
        return QStringLiteral("COMPREPLY=($(compgen -W \"$_pluginhost_names\" -- \"$cur\"))");
    if (first == QLatin1String("COMMAND"))
        return QStringLiteral("COMPREPLY=($(compgen -W \"$_pluginhost_commands\" -- \"$cur\"))");
    if (first == QLatin1String("FILE"))
        return QStringLiteral("COMPREPLY=($(compgen -f -- \"$cur\"))");
    if (first.endsWith(QLatin1String(".qml")))
        return QStringLiteral("COMPREPLY=($(compgen -f -X '!*.qml' -- \"$cur\"))");
    if (first.startsWith(QLatin1String("--")))
        return QStringLiteral("COMPREPLY=($(compgen -W \"%1\" -- \"$cur\"))").arg(first);
    // An empty synopsis, or a word such as EXPRESSION, has nothing to offer; argumentCases() then
    // writes no arm for the command.
    return QString();
}

QString argumentCases()
{
    QString cases;
    for (const HostCommand& command : HostCommandTable::rows()) {
        const QString completion = argumentCompletion(command);
        if (completion.isEmpty())
            continue;
        // The arm's pattern is command:position, counted from 0. "get" becomes get:0 and completes
        // its first argument only, while the "..." of "monitor" makes it monitor:*, which matches
        // at each position.
        const bool repeats = command.synopsis.contains(QLatin1String("..."));
        cases += QStringLiteral("        %1:%2) %3 ;;\n").arg(command.name, repeats ? QStringLiteral("*") : QStringLiteral("0"), completion);
    }
    return cases;
}

} // namespace

int BashCompletion::print(const HostContext& context)
{
    HostOutput::print(script(HostCommands(context).names()));
    return 0;
}

QString BashCompletion::script(const QStringList& preferenceNames)
{
    // Used twice: among the words offered, and as the pattern by which the function skips an
    // option's value instead of taking it for the command.
    const QStringList withValue = optionsWithValue();
    // The lists joined with "|" become case patterns, so none may be empty: an arm without a
    // pattern is a shell syntax error.
    return QStringLiteral("# bash completion for pluginhost, written by `pluginhost completion`\n"
                          "_pluginhost_options=%1\n_pluginhost_commands=%2\n_pluginhost_names=%3\n")
               .arg(quotedWords(optionWords({QString()}) + withValue), quotedWords(commandNames()), quotedWords(preferenceNames))
           + QString::fromLatin1(kFunction)
                 .arg(optionWords({QStringLiteral("PATH"), QStringLiteral("FILE")}).join(QLatin1Char('|')),
                      optionWords({QStringLiteral("DIR")}).join(QLatin1Char('|')), withValue.join(QLatin1Char('|')),
                      argumentCases());
}
