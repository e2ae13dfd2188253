#pragma once

#include "SettingsFolder.h"

#include <QByteArray>
#include <QSettings>

#include <memory>
#include <vector>

class PluginClientSettings;

// What both sides of a row work on, opened and read once before any timing: the
// plug-in's object after Init and a QSettings over the same file, reached through a
// second name of its folder so that Qt keeps a parsed copy of its own for it, as a
// client in another process does; for rows that open the files themselves a fresh
// copy of the folder for each call, and for rows that read another client's change
// a prepared version of the file for each call.
class BenchSubjects
{
public:
    explicit BenchSubjects(const SettingsFolder& folder);
    ~BenchSubjects();

    PluginClientSettings& plugin() { return *m_plugin; }
    // Whether the plug-in reads the folder's settings file (it shuts out files it finds unsafe).
    bool pluginReadsFile() const;
    QSettings& raw() { return *m_raw; }
    // A QSettings over the same file in KeptMapFormat, which hands Qt the values the file held before any
    // outside change, reached through a third name of the folder; made by the first prepareOutsideChanges().
    QSettings& keptMapReader() { return *m_keptMapReader; }

    // Alternates between two values at every call of either side, so that each write changes the file.
    int nextValue() { return ++m_counter & 1; }
    // Grows at every call of either side.
    int nextCount() { return ++m_counter; }

    void prepareCopies(int calls);
    void selectCopy(int call) const;

    enum class OutsideChange {
        None,
        // A short value in a section of its own.
        ShortValue,
        // One entry of the large bookmark map, a value the re-reading readers do not read.
        LargeMapEntry,
    };
    // The two sides of a row, each of which reads only the versions it takes.
    enum class Reader { Measured, Floor };
    // Versions of the settings file as another client leaves it, each differing from the one the reader took
    // before in the change (and in size, so that Qt's own look sees it); taking one renames it over the file.
    void prepareOutsideChanges(int calls, OutsideChange change, Reader reader);
    void takeOutsideChange(int call);

    // Puts the settings file's bytes into a file beside it as a careful writer must:
    // write, fdatasync, rename.
    void writeBytesDurably() const;

private:
    void openKeptMapReader();
    QByteArray outsideVersion(int version, OutsideChange change);
    QByteArray withBookmarkNote(const QString& note) const;

    std::unique_ptr<PluginClientSettings> m_plugin;
    QTemporaryDir m_alias;
    std::unique_ptr<QSettings> m_raw;
    std::unique_ptr<QSettings> m_keptMapReader;
    const SettingsFolder& m_folder;
    std::vector<std::unique_ptr<QTemporaryDir>> m_copies;
    std::vector<QByteArray> m_outsideChanges;
    QByteArray m_fileBytes;
    std::vector<QByteArray> m_mapVersions;
    // Versions prepared for each reader so far, so that one block's first differs from the last block's last.
    int m_versionsPrepared[2] = {0, 0};
    QByteArray m_durableName;
    QByteArray m_durableTemporaryName;
    int m_counter = 0;
};
