/*
 * Checks a command line against the row's argument bounds and its synopsis text, which is parsed
 * anew on each call and so serves as both help and grammar.
 */
#include "HostCommand.h"

namespace {

QString withoutBrackets(const QString& word)
{
    return QString(word).remove(QLatin1Char('[')).remove(QLatin1Char(']'));
}

bool isLiteralOption(const QString& word) { return withoutBrackets(word).startsWith(QLatin1String("--")); }

} // namespace

QStringList HostCommand::literalOptions() const
{
    QStringList options;
    for (const QString& word : synopsis.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (isLiteralOption(word))
            options.append(withoutBrackets(word));
    }
    return options;
}

bool HostCommand::accepts(const QStringList& arguments) const
{
    if (arguments.size() < minArguments || (maxArguments != kAnyNumber && arguments.size() > maxArguments))
        return false;
    const QStringList words = synopsis.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const QStringList options = literalOptions();
    // An option stands anywhere, once; the other arguments fill the synopsis's other words in order.
    int positional = 0;
    QStringList seen;
    for (const QString& argument : arguments) {
        // An unknown option counts as a positional argument here.
        if (!options.contains(argument)) {
            ++positional;
            continue;
        }
        if (seen.contains(argument))
            return false;
        seen.append(argument);
    }
    // A literal option written without brackets is mandatory.
    for (const QString& word : words) {
        if (isLiteralOption(word) && !word.startsWith(QLatin1Char('[')) && !seen.contains(withoutBrackets(word)))
            return false;
    }
    const bool repeats = synopsis.contains(QLatin1String("..."));
    // "NAME [ARGUMENT] [--raw]" has three words, one of them an option, so two positional
    // arguments fit; three are refused, although maxArguments of 3 lets them past the first test.
    return repeats || positional <= words.size() - options.size();
}
