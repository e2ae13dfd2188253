/*
 * Compares two parses of INI text and names the first difference found, so that a failing test can
 * say where they part. Values are compared first, then the left-out keys and flags, then the lines
 * one by one.
 */
#include "IniParseDifference.h"

#include "store/IniText.h"

#include <QDataStream>

namespace {

QByteArray streamed(const QVariant& value)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << value;
    return bytes;
}

bool sameLine(const IniLine& x, const IniParse& a, const IniLine& y, const IniParse& b)
{
    // Sections are compared by name, since each parse numbers them in its own list.
    return x.scanFrom == y.scanFrom && x.scanEnd == y.scanEnd && x.start == y.start && x.length == y.length
        && x.equals == y.equals && x.malformed == y.malformed && x.winner == y.winner
        && a.sectionNames.at(x.section) == b.sectionNames.at(y.section);
}

} // namespace

bool sameIniValue(const QVariant& a, const QVariant& b)
{
    // The type is checked first because QVariant converts when comparing: the number 1 and the
    // string "1" would count as equal.
    return a.userType() == b.userType() && (a == b || streamed(a) == streamed(b));
}

QString iniParseDifference(const IniParse& a, const IniParse& b)
{
    // With equal key lists, each lookup in b below finds a stored value and not a default.
    if (a.values.keys() != b.values.keys())
        return QStringLiteral("keys differ");
    for (auto it = a.values.cbegin(); it != a.values.cend(); ++it) {
        if (!sameIniValue(it.value(), b.values.value(it.key())))
            return QStringLiteral("value of %1 differs").arg(it.key());
    }
    if (a.foreignLines != b.foreignLines || a.damagedKeys != b.damagedKeys || a.wellFormed != b.wellFormed)
        return QStringLiteral("left-out keys or well-formedness differ");
    // Equal sizes keep the index into b's lines in range below.
    if (a.lines.size() != b.lines.size())
        return QStringLiteral("%1 lines against %2").arg(a.lines.size()).arg(b.lines.size());
    for (int i = 0; i < a.lines.size(); ++i) {
        // The index in the message counts from 0.
        if (!sameLine(a.lines.at(i), a, b.lines.at(i), b))
            return QStringLiteral("line %1 differs").arg(i);
    }
    return QString();
}
