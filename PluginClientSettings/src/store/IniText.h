#pragma once

#include "store/IniLine.h"

#include <QByteArray>
#include <QHash>
#include <QMap>
#include <QSettings>
#include <QStringList>
#include <QVector>

class IniKeyPlaces;

// One file's bytes as Qt's INI reader reads them.
struct IniParse {
    QSettings::SettingsMap values;          // every key as IniFormat holds it once all sections are parsed
    // Values left out of `values` because VariantStreamCheck said Foreign or Damaged:
    QMap<QString, QByteArray> foreignLines; // key -> the raw "key=value" line bytes, kept in the file as they stand
    QStringList damagedKeys;                // keys whose value would crash Qt; dropped at the next write (sorted)
    bool wellFormed = true;                 // false where Qt's reader would report a format error
    QByteArray content;                     // the bytes parsed

    // What the next read of the same file reuses.
    QVector<IniLine> lines;        // in file order
    QStringList sectionNames;      // "" for the top level, otherwise the name with a trailing '/'
    QHash<QString, int> sectionIndex;
    bool utf8 = false;             // the file starts with a UTF-8 byte-order mark
    bool uniqueKeys = true;        // no key comes from more than one line
    int malformedLines = 0;
};

// The plug-in's INI codec: bytes to values and values to bytes, as Qt 5.15's QSettings::IniFormat on Linux;
// its writer also as that format on Windows.
// One fault of Qt's reader is not copied: a file that starts with a UTF-8 byte-order mark is read from after
// the mark, its values decoded as UTF-8, where Qt keeps the mark in the first key and so loses that key.
// No mark is ever written.
class IniText
{
public:
    // Reads content; reuses from previous (the last parse of the same file, or null) every line whose bytes and
    // section are unchanged, so that a re-read after another client changed one value decodes only that line.
    static IniParse read(const QByteArray& content, const IniParse* previous = nullptr);
    // The same, taking previous over: its lines and maps are changed in place rather than copied, which makes
    // a re-read of a large file cost little more than finding the changed bytes. Keep the parse alone for
    // that (a copy of its values still held elsewhere makes the change copy them).
    static IniParse read(const QByteArray& content, IniParse&& previous);
    // The bytes IniFormat writes for map on Linux (sections and keys sorted, "[General]" first); lineEnd "\r\n"
    // gives Windows line ends.
    static QByteArray write(const QSettings::SettingsMap& map, const char* lineEnd = "\n");
    // The bytes IniFormat writes for map on Windows, where Qt remembers of the file it read what places holds:
    // the spellings of a key that differ only in case as one key, in the case read; in each section the keys set
    // since the read first, sorted, then those read, in file order; the sections new since first, sorted, then
    // the others where their first key read stood.
    static QByteArray writeInReadOrder(const QSettings::SettingsMap& map, const IniKeyPlaces& places,
                                       const char* lineEnd);
};
