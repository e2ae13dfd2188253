// What each of the plug-in's operations costs next to the same work done with QSettings
// alone, on settings files of 10 KB, 1 MB and 10 MB (the start-up also on 1.4 KB), through the
// plug-in's public API.
// Each row times the two in paired blocks in this one process (see PairedBlocks);
// tools/bench_ratios.py turns the JSON output into the README's table.

#include "BenchSubjects.h"
#include "ChildPeakMemory.h"
#include "PairedRow.h"
#include "Quantile.h"
#include "SettingsFolder.h"
#include "StoredKeys.h"

#include "object/PluginClientSettings.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <functional>
#include <map>
#include <memory>

using namespace StoredKeys;

namespace {

struct SettingsFile
{
    const char* size;
    qint64 bytes;
    int entries; // of the maps and lists that whole-value writers update
    // Measured by the start-up row alone: a file as small as it gets after the settings page's first use, with
    // empty lists, where the start-up's fixed costs show.
    bool smallest = false;
};

const SettingsFile kSettingsFiles[] = {
    {"1.4KB", 1400, 0, true},
    {"10KB", 10 << 10, 10},
    {"1MB", 1 << 20, 10},
    {"1MB", 1 << 20, 1000},
    {"10MB", 10 << 20, 10},
    {"10MB", 10 << 20, 10000},
};
// Ten thousand entries take 2.2 MB on their own, so they are measured in the largest file only.
constexpr int kFewEntries = 10;

using Operation = std::function<void(BenchSubjects&, int call)>;

struct Row
{
    const char* name;
    Operation measured;
    Operation floor;
    // Whole-value writers and per-host readers run at every number of entries; the others at the few.
    bool byEntries = false;
    // Each call opens a fresh copy of the folder, so that Qt has to read and parse it.
    bool freshCopies = false;
    // Each call finds the file as another client changed it so.
    BenchSubjects::OutsideChange outsideChange = BenchSubjects::OutsideChange::None;
    // Also on the smallest file.
    bool onSmallest = false;
};

template <typename Change>
void rawReadModifyWrite(QSettings& raw, const QString& group, const QString& key, Change change)
{
    raw.sync();
    if (!group.isEmpty())
        raw.beginGroup(group);
    raw.setValue(key, change(raw.value(key)));
    if (!group.isEmpty())
        raw.endGroup();
    raw.sync();
}

QVariant withDatabase(const QVariant& stored)
{
    QVariantMap databases = stored.toMap();
    databases.insert(kExtraDatabase, 0);
    return databases;
}

QVariant withoutDatabase(const QVariant& stored)
{
    QVariantMap databases = stored.toMap();
    databases.remove(kExtraDatabase);
    return databases;
}

QVariantList storedGpsList(const QVariant& stored) { return QVariant(stored.toStringList()).toList(); }

QVariant withGps(const QVariant& stored)
{
    QVariantList list = storedGpsList(stored);
    list.append(kExtraGps);
    return list;
}

QVariant withoutGps(const QVariant& stored)
{
    QVariantList list = storedGpsList(stored);
    list.removeOne(kExtraGps);
    return list;
}

QVariantMap startupEntry(int n) { return QVariantMap{{kRules, QVariantList{n}}}; }

void rawChangedWrite(BenchSubjects& s)
{
    s.raw().beginGroup(kGroupTalk);
    s.raw().setValue(kMicVolume, 10 + s.nextValue());
    s.raw().endGroup();
    s.raw().sync();
}

// A start on a fresh copy of the folder: the object made, Init, the first read, and the object gone.
void startPlugin(BenchSubjects& s, int call)
{
    s.selectCopy(call);
    PluginClientSettings settings;
    settings.Init(nullptr);
    benchmark::DoNotOptimize(settings.showCamName());
}

const QVariant kNoDisplayOptions = QVariantMap();

void rereadAfterOutsideChange(BenchSubjects& s, int call)
{
    s.takeOutsideChange(call);
    benchmark::DoNotOptimize(s.plugin().vcaAutoUpdateFrequency());
}

void qtRereadAfterOutsideChange(QSettings& reader, BenchSubjects& s, int call)
{
    s.takeOutsideChange(call);
    reader.sync();
    reader.beginGroup(kGroupVCAReport);
    benchmark::DoNotOptimize(reader.value(kVCAAutoUpdateFrequency, 60).toInt());
    reader.endGroup();
}

void rawRereadAfterOutsideChange(BenchSubjects& s, int call) { qtRereadAfterOutsideChange(s.raw(), s, call); }

// Each row: the plug-in's call, then the same work with QSettings alone: the same keys made
// once, the same groups, types and defaults, and the same syncs.
const Row kRows[] = {
    {"Read_showCamName",
     [](BenchSubjects& s, int) { benchmark::DoNotOptimize(s.plugin().showCamName()); },
     [](BenchSubjects& s, int) { benchmark::DoNotOptimize(s.raw().value(kShowCamName, true).toBool()); }},
    {"Read_exportBeforeAlarmMinutes",
     [](BenchSubjects& s, int) { benchmark::DoNotOptimize(s.plugin().exportBeforeAlarmMinutes()); },
     [](BenchSubjects& s, int) {
         const QVariant stored = s.raw().value(kExportBeforeAlarmMinutes);
         benchmark::DoNotOptimize(stored.isValid() ? stored.toInt() : 1);
     }},
    {"Read_micVolume",
     [](BenchSubjects& s, int) { benchmark::DoNotOptimize(s.plugin().micVolume()); },
     [](BenchSubjects& s, int) {
         s.raw().beginGroup(kGroupTalk);
         const QVariant stored = s.raw().value(kMicVolume);
         s.raw().endGroup();
         benchmark::DoNotOptimize(stored.isValid() ? stored.toInt() : 50);
     }},
    {"Read_viewCellResampleType",
     [](BenchSubjects& s, int) { benchmark::DoNotOptimize(s.plugin().viewCellResampleType()); },
     [](BenchSubjects& s, int) {
         benchmark::DoNotOptimize(s.raw().contains(kViewCellResampleType) &&
                                  s.raw().value(kViewCellResampleType, 3).toInt());
     }},
    {"Read_getJoystickPTSpeedRatio",
     [](BenchSubjects& s, int) { benchmark::DoNotOptimize(s.plugin().getJoystickPTSpeedRatio()); },
     [](BenchSubjects& s, int) {
         benchmark::DoNotOptimize(s.raw().contains(kJoystickPTSpeedRatio)
                                      ? s.raw().value(kJoystickPTSpeedRatio).toDouble()
                                      : 1.0);
     }},
    {"Read_vcaAutoUpdateFrequency",
     [](BenchSubjects& s, int) { benchmark::DoNotOptimize(s.plugin().vcaAutoUpdateFrequency()); },
     [](BenchSubjects& s, int) {
         s.raw().sync();
         s.raw().beginGroup(kGroupVCAReport);
         benchmark::DoNotOptimize(s.raw().value(kVCAAutoUpdateFrequency, 60).toInt());
         s.raw().endGroup();
     }},
    {"Read_gpsDisplayList",
     [](BenchSubjects& s, int) { benchmark::DoNotOptimize(s.plugin().gpsDisplayList()); },
     [](BenchSubjects& s, int) {
         s.raw().sync();
         s.raw().beginGroup(kGroupGPSDisplayList);
         benchmark::DoNotOptimize(s.raw().value(kGPS, QStringList()).toStringList());
         s.raw().endGroup();
     }},
    // The floor reads the stored text; the difference is the two cipher layers' decryption.
    {"Read_lastLoginPass",
     [](BenchSubjects& s, int) { benchmark::DoNotOptimize(s.plugin().lastLoginPass()); },
     [](BenchSubjects& s, int) {
         s.raw().beginGroup(kGroupLastLogin);
         benchmark::DoNotOptimize(s.raw().value(kPass).toString());
         s.raw().endGroup();
     }},
    // The password next to a plain string of the same group: what the two cipher layers and the key add.
    {"Read_lastLoginPass_vs_lastLoginUser",
     [](BenchSubjects& s, int) { benchmark::DoNotOptimize(s.plugin().lastLoginPass()); },
     [](BenchSubjects& s, int) { benchmark::DoNotOptimize(s.plugin().lastLoginUser()); }},
    {"Read_getStartupSetting",
     [](BenchSubjects& s, int) { benchmark::DoNotOptimize(s.plugin().getStartupSetting(kFirstHost)); },
     [](BenchSubjects& s, int) { benchmark::DoNotOptimize(s.raw().value(kStartUp).toMap().value(kFirstHost)); },
     true},
    {"Read_viewCellDisplayOptions",
     [](BenchSubjects& s, int) { benchmark::DoNotOptimize(s.plugin().viewCellDisplayOptions()); },
     [](BenchSubjects& s, int) {
         benchmark::DoNotOptimize(s.raw().value(kViewCellDisplayOptions, kNoDisplayOptions).toMap());
     }},
    {"Write_same_showCamName",
     [](BenchSubjects& s, int) { s.plugin().setShowCamName(true); },
     [](BenchSubjects& s, int) {
         if (!s.raw().value(kShowCamName, true).toBool()) {
             s.raw().setValue(kShowCamName, true);
             s.raw().sync();
         }
     }},
    {"Write_changed_micVolume",
     [](BenchSubjects& s, int) { s.plugin().setMicVolume(10 + s.nextValue()); },
     [](BenchSubjects& s, int) { rawChangedWrite(s); }},
    // Qt's changed write next to the physical floor of a file write.
    {"Write_qtSync_vs_durableBytes",
     [](BenchSubjects& s, int) { rawChangedWrite(s); },
     [](BenchSubjects& s, int) { s.writeBytesDurably(); }},
    {"Update_setStartupSetting",
     [](BenchSubjects& s, int) { s.plugin().setStartupSetting(kFirstHost, startupEntry(s.nextCount())); },
     [](BenchSubjects& s, int) {
         const QVariantMap entry = startupEntry(s.nextCount());
         rawReadModifyWrite(s.raw(), QString(), kStartUp, [&entry](const QVariant& stored) {
             QVariantMap hosts = stored.toMap();
             hosts.insert(kFirstHost, entry);
             return hosts;
         });
     },
     true},
    // Adds and removes in turn, so that every call writes and both sides leave the same entries.
    {"Update_addOrRemoveLocalDB",
     [](BenchSubjects& s, int) {
         if (s.nextValue())
             s.plugin().addLocalDB(kExtraDatabase);
         else
             s.plugin().removeLocalDB(kExtraDatabase);
     },
     [](BenchSubjects& s, int) {
         rawReadModifyWrite(s.raw(), kGroupLocalDB, kLocalDBPath, s.nextValue() ? withDatabase : withoutDatabase);
     },
     true},
    {"Update_addOrRemoveDisplayGPSes",
     [](BenchSubjects& s, int) {
         if (s.nextValue())
             s.plugin().addDisplayGPSes({kExtraGps});
         else
             s.plugin().removeDisplayGPSes({kExtraGps});
     },
     [](BenchSubjects& s, int) {
         rawReadModifyWrite(s.raw(), kGroupGPSDisplayList, kGPS, s.nextValue() ? withGps : withoutGps);
     },
     true},
    // Another client changed one short value: the re-reading reader next to a QSettings that syncs and reads.
    {"Reread_afterOtherClientChange", &rereadAfterOutsideChange, &rawRereadAfterOutsideChange, false, false,
     BenchSubjects::OutsideChange::ShortValue},
    // Another client changed an entry of the large map, which neither side reads: Qt's reader leaves its section
    // unparsed, the plug-in's decodes every value it hands Qt.
    {"Reread_afterOtherClientMapChange", &rereadAfterOutsideChange, &rawRereadAfterOutsideChange, false, false,
     BenchSubjects::OutsideChange::LargeMapEntry},
    // What Qt's glue for a registered format costs on its own at a re-read, next to Qt's own INI re-read: the
    // format hands Qt a map kept from the first read, so the difference is Qt's copy of every key into its map.
    {"Reread_qtKeptMap_vs_qtIni",
     [](BenchSubjects& s, int call) { qtRereadAfterOutsideChange(s.keptMapReader(), s, call); },
     &rawRereadAfterOutsideChange, false, false, BenchSubjects::OutsideChange::ShortValue},
    // A start: the object made, Init, the first read, and the object gone with whatever it
    // left to write; next to a QSettings made, read once and gone. Both on files never opened.
    {"Init", &startPlugin,
     [](BenchSubjects& s, int call) {
         s.selectCopy(call);
         const QSettings raw(QSettings::IniFormat, QSettings::SystemScope, kOrganisation, kApplication);
         benchmark::DoNotOptimize(raw.value(kShowCamName, true).toBool());
     },
     false, true, BenchSubjects::OutsideChange::None, true},
    // The same start next to a QSettings that reads every key: what an eager reader must match on larger files.
    {"Init_vs_everyKey", &startPlugin,
     [](BenchSubjects& s, int call) {
         s.selectCopy(call);
         const QSettings raw(QSettings::IniFormat, QSettings::SystemScope, kOrganisation, kApplication);
         for (const QString& key : raw.allKeys())
             benchmark::DoNotOptimize(raw.value(key));
     },
     false, true},
};

// Made at first use and kept: a folder takes seconds to write at 10 MB.
const SettingsFolder& folderFor(const SettingsFile& file)
{
    static std::map<const SettingsFile*, std::unique_ptr<SettingsFolder>> folders;
    auto& folder = folders[&file];
    if (!folder)
        folder = std::make_unique<SettingsFolder>(file.bytes, file.entries);
    return *folder;
}

void measureRow(benchmark::State& state, const Row& row, const SettingsFile& file)
{
    const SettingsFolder& folder = folderFor(file);
    folder.select();
    BenchSubjects subjects(folder);
    if (!subjects.pluginReadsFile()) {
        state.SkipWithError("the plug-in does not read this settings file");
        return;
    }
    PairedBlocks::Prepare prepareMeasured;
    PairedBlocks::Prepare prepareFloor;
    if (row.freshCopies) {
        prepareMeasured = prepareFloor = [&subjects](int calls) { subjects.prepareCopies(calls); };
    } else if (row.outsideChange != BenchSubjects::OutsideChange::None) {
        prepareMeasured = [&subjects, &row](int calls) {
            subjects.prepareOutsideChanges(calls, row.outsideChange, BenchSubjects::Reader::Measured);
        };
        prepareFloor = [&subjects, &row](int calls) {
            subjects.prepareOutsideChanges(calls, row.outsideChange, BenchSubjects::Reader::Floor);
        };
    }
    const PairedBlocks::Side measured{[&](int call) { row.measured(subjects, call); }, prepareMeasured};
    const PairedBlocks::Side floor{[&](int call) { row.floor(subjects, call); }, prepareFloor};
    runPairedRow(state, measured, floor);
    state.counters["file_bytes"] = static_cast<double>(folder.settingsFileSize());
}

// Peak memory of `pluginhost list` next to a program that reads the same file with QSettings alone.
void measureMemory(benchmark::State& state, const SettingsFile& file)
{
    constexpr int kPairs = 3;
    const auto copy = folderFor(file).copy();
    const QString programs = QCoreApplication::applicationDirPath() + QLatin1Char('/');
    const QStringList host{QStringLiteral("--settings-dir"), copy->path(), QStringLiteral("list")};
    const QStringList raw{copy->path()};
    std::vector<double> hostKiB;
    std::vector<double> rawKiB;
    std::vector<double> ratios;
    for (auto _ : state) {
        // A first start may store what the host's reads write back; the measured ones find it there.
        ChildPeakMemory::kibibytes(programs + QStringLiteral("pluginhost"), host);
        for (int pair = 0; pair < kPairs; ++pair) {
            hostKiB.push_back(ChildPeakMemory::kibibytes(programs + QStringLiteral("pluginhost"), host));
            rawKiB.push_back(ChildPeakMemory::kibibytes(programs + QStringLiteral("bench_rawsettingsread"), raw));
            ratios.push_back(hostKiB.back() / rawKiB.back());
        }
    }
    state.counters["measured_kib"] = quantile(hostKiB, 0.5);
    state.counters["floor_kib"] = quantile(rawKiB, 0.5);
    state.counters["ratio"] = quantile(ratios, 0.5);
    state.counters["ratio_q1"] = quantile(ratios, 0.25);
    state.counters["ratio_q3"] = quantile(ratios, 0.75);
    state.counters["pairs"] = kPairs;
    state.counters["file_bytes"] = static_cast<double>(folderFor(file).settingsFileSize());
}

std::string rowName(const char* row, const SettingsFile& file, bool byEntries)
{
    std::string name = std::string(row) + '/';
    if (byEntries)
        name += std::to_string(file.entries) + "entries/";
    return name + file.size;
}

void registerRows()
{
    for (const Row& row : kRows) {
        for (const SettingsFile& file : kSettingsFiles) {
            if (file.smallest ? !row.onSmallest : !row.byEntries && file.entries != kFewEntries)
                continue;
            benchmark::RegisterBenchmark(rowName(row.name, file, row.byEntries).c_str(), measureRow, row, file)
                ->Iterations(1)
                ->UseManualTime()
                ->Unit(benchmark::kMicrosecond);
        }
    }
    for (const SettingsFile& file : kSettingsFiles) {
        if (file.entries == kFewEntries)
            benchmark::RegisterBenchmark(rowName("Memory_pluginhostList", file, false).c_str(), measureMemory, file)
                ->Iterations(1);
    }
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("ZERVLOG_LEVEL", "0");
    QCoreApplication app(argc, argv);
    registerRows();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
