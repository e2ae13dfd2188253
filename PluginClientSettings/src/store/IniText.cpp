#include "store/IniText.h"

#include "store/IniEscapes.h"
#include "store/IniKeyPlaces.h"
#include "store/IniReader.h"
#include "store/IniVariantText.h"

#include <algorithm>
#include <map>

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

void appendSectionHeader(const QString& section, const char* lineEnd, QByteArray& out)
{
    if (!out.isEmpty())
        out += lineEnd;
    out += sectionHeader(section);
    out += lineEnd;
}

void appendEntry(const QString& key, const QVariant& value, const char* lineEnd, QByteArray& out)
{
    IniEscapes::appendEscapedKey(key, out);
    out += '=';
    appendValue(value, out);
    out += lineEnd;
}

// A section or key name with its place, in the order Qt's Windows writer sorts them: by place as a signed number,
// so that what was set since the read (-1) comes first, then by name.
struct PlacedName
{
    int position;
    QString name;

    bool operator<(const PlacedName& other) const
    {
        return position != other.position ? position < other.position : name < other.name;
    }
};

struct PlacedSection
{
    int position = -1;
    std::map<PlacedName, const QVariant*> entries;
};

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
        appendSectionHeader(section.key(), lineEnd, out);
        for (auto entry = section.value().cbegin(); entry != section.value().cend(); ++entry)
            appendEntry(entry.key(), *entry.value(), lineEnd, out);
    }
    return out;
}

QByteArray IniText::writeInReadOrder(const QSettings::SettingsMap& map, const IniKeyPlaces& places,
                                     const char* lineEnd)
{
    // Sections by their name as the keys spell it: two spellings of one section read as one are two here.
    QMap<QString, PlacedSection> sections;
    for (const IniKeyPlaces::Held& key : places.held(map)) {
        const int slash = key.key.indexOf(QLatin1Char('/'));
        PlacedSection& section = sections[slash < 0 ? QString() : key.key.left(slash)];
        // A section takes the first place of its keys read, a key set since (-1) counting as the last.
        if (uint(key.position) < uint(section.position))
            section.position = key.position;
        section.entries[PlacedName{key.position, key.key.mid(slash + 1)}] = key.value;
    }
    QVector<PlacedName> order;
    order.reserve(sections.size());
    for (auto section = sections.cbegin(); section != sections.cend(); ++section)
        order.append(PlacedName{section->position, section.key()});
    std::sort(order.begin(), order.end());
    QByteArray out;
    for (const PlacedName& name : qAsConst(order)) {
        appendSectionHeader(name.name, lineEnd, out);
        for (const auto& entry : sections.constFind(name.name)->entries)
            appendEntry(entry.first.name, *entry.second, lineEnd, out);
    }
    return out;
}
