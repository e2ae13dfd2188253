/*
 * Keeps a stack of open groups and arrays beside the prefix they spell, so that a key is completed
 * by one concatenation. Opening pushes an entry, closing pops it, and setting an index rewrites
 * the last entry's part of the prefix. Stack and prefix must change together, since lengths taken
 * from the stack decide where the prefix is cut.
 */
#include "store/GroupPath.h"

#include <QtGlobal>

QString GroupPath::Group::text() const
{
    return number > 0 ? name + QLatin1Char('/') + QString::number(number) : name;
}

void GroupPath::beginGroup(const QString& prefix) { push(Group{normalized(prefix), -1, -1}); }

void GroupPath::endGroup()
{
    if (m_groups.isEmpty()) {
        qWarning("QSettings::endGroup: No matching beginGroup()");
        return;
    }
    if (pop().number != -1)
        qWarning("QSettings::endGroup: Expected endArray() instead");
}

void GroupPath::beginArray(const QString& prefix, bool sizeToGuess)
{
    push(Group{normalized(prefix), 0, sizeToGuess ? 0 : -1});
}

void GroupPath::setArrayIndex(int i)
{
    if (m_groups.isEmpty() || m_groups.last().number == -1) {
        qWarning("QSettings::setArrayIndex: Missing beginArray()");
        return;
    }
    Group& top = m_groups.last();
    const int length = top.text().size();
    top.number = qMax(i, 0) + 1;
    if (top.guessedSize != -1 && top.number > top.guessedSize)
        top.guessedSize = top.number;
    // The old length is taken before number changes. In "a/1/" the length is 3, so index 1
    // replaces "a/1" and leaves "a/2/"; the final slash stays.
    m_prefix.replace(m_prefix.size() - length - 1, length, top.text());
}

QString GroupPath::endArray(int* guessedSize)
{
    if (m_groups.isEmpty()) {
        qWarning("QSettings::endArray: No matching beginArray()");
        return QString();
    }
    const Group closed = pop();
    if (closed.number == -1)
        qWarning("QSettings::endArray: Expected endGroup() instead");
    if (closed.guessedSize == -1)
        return QString();
    *guessedSize = closed.guessedSize;
    // The array is popped already, so the key gets only the outer prefix: "a/size", not
    // "a/2/size".
    return keyFor(closed.name + QLatin1String("/size"));
}

QString GroupPath::group() const { return m_prefix.left(m_prefix.size() - 1); }

QString GroupPath::keyFor(const QString& key) const
{
    const QString name = normalized(key);
    if (name.isEmpty() || m_prefix.isEmpty())
        return name;
    return m_prefix + name;
}

QString GroupPath::removalFor(const QString& key) const
{
    const QString name = normalized(key);
    return name.isEmpty() ? group() : m_prefix + name;
}

QString GroupPath::normalized(const QString& key)
{
    // Mostly the key is in Qt's form already, most often without any slash: shared, not copied.
    if (!key.contains(QLatin1Char('/')) ||
        (!key.startsWith(QLatin1Char('/')) && !key.endsWith(QLatin1Char('/')) && !key.contains(QLatin1String("//"))))
        return key;
    QString result;
    result.reserve(key.size());
    for (const QChar c : key) {
        // Skips a slash at the start or after another: "//a//b/" becomes "a/b/", and the chop
        // below drops the last one.
        if (c == QLatin1Char('/') && (result.isEmpty() || result.endsWith(QLatin1Char('/'))))
            continue;
        result += c;
    }
    if (result.endsWith(QLatin1Char('/')))
        result.chop(1);
    return result;
}

void GroupPath::push(const Group& group)
{
    m_groups.append(group);
    if (!group.name.isEmpty())
        m_prefix += group.name + QLatin1Char('/');
}

GroupPath::Group GroupPath::pop()
{
    const Group group = m_groups.takeLast();
    // The text includes the array index, as the prefix does: "a/2" and its slash take four
    // characters off.
    const int length = group.text().size();
    if (length > 0)
        m_prefix.truncate(m_prefix.size() - (length + 1));
    return group;
}
