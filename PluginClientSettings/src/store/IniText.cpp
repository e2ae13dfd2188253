#include "store/IniText.h"

#include "store/IniEscapes.h"
#include "store/IniReader.h"
#include "store/IniVariantText.h"

namespace {

QByteArray sectionHeader(const QString& section)
{
    QByteArray escaped;
    IniEscapes::appendEscapedKey(section, escaped);
    if (escaped.isEmpty())
        return "[General]";
    if (escaped.compare("general", Qt::CaseInsensitive) == 0)
        return "[%General]";
    return '[' + escaped + ']';
}

// Qt writes a list as one when it is a string list or a variant list of other than one element.
bool writtenAsList(const QVariant& value)
{
    return value.userType() == QMetaType::QStringList
        || (value.userType() == QMetaType::QVariantList && value.toList().size() != 1);
}

void appendValue(const QVariant& value, QByteArray& out)
{
    if (writtenAsList(value))
        IniEscapes::appendEscapedStringList(IniVariantText::toTexts(value.toList()), out);
    else
        IniEscapes::appendEscapedString(IniVariantText::toText(value), out);
}

} // namespace

IniParse IniText::read(const QByteArray& content, const IniParse* previous)
{
    if (previous && previous->content == content)
        return *previous;
    return IniReader(content, previous ? *previous : IniParse()).run();
}

IniParse IniText::read(const QByteArray& content, IniParse&& previous)
{
    if (previous.content == content)
        return std::move(previous);
    return IniReader(content, std::move(previous)).run();
}

QByteArray IniText::write(const QSettings::SettingsMap& map, const char* lineEnd)
{
    // A key's section is what comes before its first '/'; of two keys that meet there, the later one is written.
    QMap<QString, QMap<QString, const QVariant*>> sections;
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        const int slash = it.key().indexOf(QLatin1Char('/'));
        if (slash < 0)
            sections[QString()].insert(it.key(), &it.value());
        else
            sections[it.key().left(slash)].insert(it.key().mid(slash + 1), &it.value());
    }
    QByteArray out;
    for (auto section = sections.cbegin(); section != sections.cend(); ++section) {
        if (section != sections.cbegin())
            out += lineEnd;
        out += sectionHeader(section.key());
        out += lineEnd;
        for (auto entry = section.value().cbegin(); entry != section.value().cend(); ++entry) {
            IniEscapes::appendEscapedKey(entry.key(), out);
            out += '=';
            appendValue(*entry.value(), out);
            out += lineEnd;
        }
    }
    return out;
}
