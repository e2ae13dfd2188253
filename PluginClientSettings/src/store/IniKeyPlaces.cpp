#include "store/IniKeyPlaces.h"

#include "store/IniReader.h"
#include "store/IniText.h"

#include <QMap>

namespace {

// A section as Qt's reader on Windows keeps it: all its headers that differ only in case are one, with the name
// and the place of the first.
struct ReadSection
{
    QString name;
    int position = 0;
    QVector<int> keyLines;
};

} // namespace

IniKeyPlaces IniKeyPlaces::of(const IniParse& parse)
{
    // Qt counts every line it reads and every header once more; a section's first key takes the count after its
    // first header (the top level, 0), each key after it one more. It parses the sections in the order of their
    // names in lower case, each one's lines in file order.
    QMap<QString, ReadSection> sections;
    const auto enter = [&](int index, int position) -> ReadSection& {
        const QString& name = parse.sectionNames.at(index);
        const QString key = folded(name);
        auto found = sections.find(key);
        if (found == sections.end())
            found = sections.insert(key, ReadSection{name, position, {}});
        return found.value();
    };
    int position = 0;
    ReadSection* current = &enter(0, position);
    for (int i = 0; i < parse.lines.size(); ++i) {
        const IniLine& line = parse.lines.at(i);
        if (line.isHeader())
            current = &enter(line.openedSection, ++position);
        else if (line.hasKey())
            current->keyLines.append(i);
        ++position;
    }

    IniKeyPlaces places;
    places.m_known = parse.values;
    for (const ReadSection& section : qAsConst(sections)) {
        int keyPosition = section.position;
        for (const int i : section.keyLines) {
            const IniLine& line = parse.lines.at(i);
            const QString& spelledSection = parse.sectionNames.at(line.section);
            const QString spelling = IniReader::lineKey(parse.content, spelledSection, line);
            const QString key = section.name + spelling.midRef(spelledSection.size());
            // The first line of a key gives it its case and place, the last its value.
            auto place = places.m_places.find(folded(key));
            if (place == places.m_places.end())
                place = places.m_places.insert(folded(key), Place{key, keyPosition, QString()});
            place->valueFrom = spelling;
            ++keyPosition;
        }
    }
    return places;
}

QVector<IniKeyPlaces::Held> IniKeyPlaces::held(const QSettings::SettingsMap& map) const
{
    QMap<QString, QStringList> spellings;
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        spellings[folded(it.key())].append(it.key());
    QVector<Held> keys;
    keys.reserve(spellings.size());
    for (auto it = spellings.cbegin(); it != spellings.cend(); ++it) {
        const QString spelling = it->size() == 1 ? it->first() : spellingHeld(it.key(), *it, map);
        const QVariant* value = &*map.constFind(spelling);
        const auto place = m_places.constFind(it.key());
        if (place == m_places.cend())
            keys.append(Held{spelling, -1, spelling, value});
        else
            keys.append(Held{place->key, place->position, spelling, value});
    }
    return keys;
}

void IniKeyPlaces::noteWritten(const QSettings::SettingsMap& map)
{
    QHash<QString, Place> places;
    for (const Held& key : held(map))
        places.insert(folded(key.key), Place{key.key, key.position, key.spelling});
    m_places.swap(places);
    m_known = map;
}

QString IniKeyPlaces::folded(const QString& key) { return key.toLower(); }

// The map holds a key in several cases only where the store compares with case: the one set since the read or
// the last write stands for the value Qt would hold, else the one whose line the read took the value from.
QString IniKeyPlaces::spellingHeld(const QString& folded, const QStringList& spellings,
                                   const QSettings::SettingsMap& map) const
{
    QString changed;
    for (const QString& spelling : spellings) {
        const auto known = m_known.constFind(spelling);
        if (known == m_known.cend() || *known != map.value(spelling))
            changed = spelling;
    }
    if (!changed.isNull())
        return changed;
    const auto place = m_places.constFind(folded);
    if (place != m_places.cend() && spellings.contains(place->valueFrom))
        return place->valueFrom;
    return spellings.last();
}
