// What a re-read of a settings file costs through IniText, after another client changed one short
// value, next to Qt's IniFormat reading the same file and one value of it; files of 1.4 KB, 1 MB and
// 10 MB. Both sides read the file from disk; the two are timed in paired blocks (see PairedBlocks).

#include "PairedRow.h"
#include "QtSettingsCache.h"

#include "store/IniText.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

namespace {

struct FileSize
{
    const char* name;
    int bytes;
};

const FileSize kFileSizes[] = {{"1.4KB", 1400}, {"1MB", 1 << 20}, {"10MB", 10 << 20}};
constexpr int kKeysPerSection = 20;

QString keyAt(int index)
{
    return QStringLiteral("Section%1/Key%2").arg(index / kKeysPerSection).arg(index % kKeysPerSection);
}

// A file of about the given size: sections of short values, as the client keeps its settings.
QSettings::SettingsMap settingsOfSize(int bytes)
{
    QSettings::SettingsMap map;
    int written = 0;
    for (int i = 0; written < bytes; ++i) {
        const QVariant value = i % 3 == 0 ? QVariant(i) : QVariant(QStringLiteral("value %1").arg(i));
        map.insert(keyAt(i), value);
        // "KeyN=value\n", and "\n[SectionN]\n" before each section's first key.
        written += keyAt(i).size() - keyAt(i).indexOf(QLatin1Char('/')) + value.toString().size() + 1;
        if (i % kKeysPerSection == 0)
            written += keyAt(i).indexOf(QLatin1Char('/')) + 4;
    }
    return map;
}

// Two versions of one file that differ in one short value (and in size, so that Qt sees the change),
// written alternately into fresh files before each block.
class ChangingFile
{
public:
    explicit ChangingFile(int bytes)
    {
        QSettings::SettingsMap map = settingsOfSize(bytes);
        m_changedKey = keyAt(map.size() / 2);
        m_versions[0] = IniText::write(map);
        map.insert(m_changedKey, QStringLiteral("changed by another client"));
        m_versions[1] = IniText::write(map);
        m_last = IniText::read(m_versions[1]);
    }

    void prepare(int calls)
    {
        QtSettingsCache::empty();
        m_paths.clear();
        for (int call = 0; call < calls; ++call) {
            m_paths.append(m_dir.filePath(QStringLiteral("settings%1.ini").arg(m_nextFile++)));
            QFile file(m_paths.last());
            file.open(QIODevice::WriteOnly);
            file.write(m_versions[m_nextVersion]);
            m_nextVersion = 1 - m_nextVersion;
        }
    }

    // previous shared: what changes is copied.
    void readWithIniText(int call)
    {
        m_last = IniText::read(bytesOf(call), &m_last);
        benchmark::DoNotOptimize(m_last.values.constFind(m_changedKey));
    }

    // previous handed over: changed in place.
    void readHandingOver(int call)
    {
        m_last = IniText::read(bytesOf(call), std::move(m_last));
        benchmark::DoNotOptimize(m_last.values.constFind(m_changedKey));
    }

    void readWithQt(int call) const
    {
        const QSettings settings(m_paths.at(call), QSettings::IniFormat);
        benchmark::DoNotOptimize(settings.value(m_changedKey));
    }

    int size() const { return m_versions[0].size(); }

private:
    QByteArray bytesOf(int call) const
    {
        QFile file(m_paths.at(call));
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    }

    QTemporaryDir m_dir;
    QByteArray m_versions[2];
    QString m_changedKey;
    QStringList m_paths;
    IniParse m_last;
    int m_nextFile = 0;
    int m_nextVersion = 0;
};

using Reread = void (ChangingFile::*)(int call);

void measureReread(benchmark::State& state, const FileSize& size, Reread reread)
{
    ChangingFile file(size.bytes);
    // Each block's files are written once and read by both sides, the versions alternating.
    const PairedBlocks::Side measured{[&](int call) { (file.*reread)(call); }, [&](int calls) { file.prepare(calls); }};
    const PairedBlocks::Side floor{[&](int call) { file.readWithQt(call); }, [&](int calls) { file.prepare(calls); }};
    runPairedRow(state, measured, floor);
    state.counters["file_bytes"] = file.size();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const std::pair<const char*, Reread> rows[] = {{"IniTextReread/", &ChangingFile::readWithIniText},
                                                   {"IniTextRereadHandingOver/", &ChangingFile::readHandingOver}};
    for (const auto& row : rows) {
        for (const FileSize& size : kFileSizes) {
            benchmark::RegisterBenchmark((std::string(row.first) + size.name).c_str(), measureReread, size, row.second)
                ->Iterations(1)
                ->UseManualTime()
                ->Unit(benchmark::kMicrosecond);
        }
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
