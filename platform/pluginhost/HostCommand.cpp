#include "HostCommand.h"

bool HostCommand::accepts(const QStringList& arguments) const
{
    if (arguments.size() < minArguments || (maxArguments != kAnyNumber && arguments.size() > maxArguments))
        return false;
    const QStringList words = synopsis.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (int i = 0; i < arguments.size() && i < words.size(); ++i) {
        const QString word = QString(words.at(i)).remove(QLatin1Char('[')).remove(QLatin1Char(']'));
        if (word.startsWith(QLatin1String("--")) && arguments.at(i) != word)
            return false;
    }
    return true;
}
