#pragma once

#include <QHash>
#include <QSettings>
#include <QString>
#include <QVector>

struct IniParse;

// What Qt's own INI format on Windows remembers of each key between its read of a file and its writes: keys
// compare without case, and each keeps the case and the place (a count of the lines before it) it was first read
// with, which its writer orders by. Qt hands a registered format none of this, so it is kept here from the
// format's own read and writes.
class IniKeyPlaces
{
public:
    // A key as Qt on Windows holds it for a write.
    struct Held
    {
        QString key;      // the case it keeps
        int position;     // where it was read; -1 for a key set since
        QString spelling; // of the keys the map holds for it, the one whose value it has
        const QVariant* value;
    };

    // Nothing read: every key is new.
    IniKeyPlaces() = default;
    // The keys of parse as Qt's reader on Windows places them.
    static IniKeyPlaces of(const IniParse& parse);

    // map as Qt on Windows would hold it: one key for all the spellings of it that differ only in case, ordered
    // without case. Its values point into map.
    QVector<Held> held(const QSettings::SettingsMap& map) const;
    // After Qt wrote map: it keeps the places of the keys written, and of no other.
    void noteWritten(const QSettings::SettingsMap& map);

private:
    struct Place
    {
        QString key;
        int position = -1;
        QString valueFrom;
    };

    static QString folded(const QString& key);
    QString spellingHeld(const QString& folded, const QStringList& spellings, const QSettings::SettingsMap& map) const;

    QHash<QString, Place> m_places; // by the key in lower case
    // The values as read or last written: a spelling whose value differs was set since.
    QSettings::SettingsMap m_known;
};
