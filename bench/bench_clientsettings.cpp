// What each recipe costs next to the QSettings call it wraps, over one settings
// file in a temporary folder. tools/bench_ratios.py turns the JSON output into
// the table of ratios in the README.

#include "PasswordCipher.h"
#include "PluginClientSettings.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QSettings>
#include <QTemporaryDir>

#include <memory>

namespace {

const QString kOrganisation = QStringLiteral("NORVANE Inc/HELM/Client/HELM2");
const QString kApplication = QStringLiteral("Quillmarsh");

// One settings folder for the whole run, with every key the readers look at present.
class BenchFolder
{
public:
    BenchFolder()
    {
        QSettings::setPath(QSettings::IniFormat, QSettings::SystemScope, m_dir.path());
        QSettings::setPath(QSettings::NativeFormat, QSettings::SystemScope, m_dir.path());
        QSettings registry(QSettings::NativeFormat, QSettings::SystemScope, "SOFTWARE/Wow6432Node/NORVANE, Inc.", "HELM");
        registry.setValue("HELM2_CLIENT_VER", "2.5.1.7");
        registry.setValue("LANGUAGE_ID", 1033);
        {
            QSettings file(QSettings::IniFormat, QSettings::SystemScope, kOrganisation, kApplication);
            file.setValue("showCamName", true);
            file.setValue("viewCellResampleType", 3);
            file.setValue("JoystickPTSpeedRatio", 1.5);
            file.setValue("ExportBeforeAlarmMinutes", 2);
            file.setValue("Talk/MicVolume", 40);
            file.setValue("VCAReport/VCAAutoUpdateFrequency", 30);
            file.setValue("GPSDisplayList/GPS", QVariantList{"gps-1", "gps-2"});
            file.setValue("Layout/AlarmLayoutSetting", QVariantMap{{"alice", QVariantMap{{"cellnumber", 9}}}});
            file.setValue("LocalDB/LocalDBPath", QVariantMap{{"/db/a", 0}, {"/db/b", 1}});
            file.setValue("StartUp", QVariantMap{{"server-0", QVariantMap{{"rules", QVariantList{"r"}}}}});
        }
        // The settings page writes back what it read, so a stored map is usually complete.
        PluginClientSettings probe;
        probe.Init(nullptr);
        QVariantMap options = probe.viewCellDisplayOptions();
        options.insert("showPosition", true);
        probe.setViewCellDisplayOptions(options);
    }

    QString path() const { return m_dir.path(); }

    // Fills the structured entries with n hosts, servers and databases.
    void grow(int n) const
    {
        QSettings file(QSettings::IniFormat, QSettings::SystemScope, kOrganisation, kApplication);
        QVariantMap hosts;
        QVariantMap databases;
        file.remove("ServerList");
        for (int i = 0; i < n; ++i) {
            hosts.insert(QStringLiteral("server-%1").arg(i), QVariantMap{{"rules", QVariantList{"r"}}});
            databases.insert(QStringLiteral("/db/%1").arg(i), 0);
            file.setValue(QStringLiteral("ServerList/server-%1").arg(i), QStringLiteral("10.0.%1.%2:3443").arg(i / 256).arg(i % 256));
        }
        file.setValue("StartUp", hosts);
        file.setValue("LocalDB/LocalDBPath", databases);
    }

private:
    QTemporaryDir m_dir;
};

BenchFolder* g_folder = nullptr;

std::unique_ptr<PluginClientSettings> initialisedSettings()
{
    auto settings = std::make_unique<PluginClientSettings>();
    settings->Init(nullptr);
    return settings;
}

QSettings* rawSettings()
{
    return new QSettings(QSettings::IniFormat, QSettings::SystemScope, kOrganisation, kApplication);
}

// Floors: QSettings alone.

void BM_Raw_Value(benchmark::State& state)
{
    std::unique_ptr<QSettings> raw(rawSettings());
    for (auto _ : state)
        benchmark::DoNotOptimize(raw->value("showCamName").toBool());
}

void BM_Raw_GroupedValue(benchmark::State& state)
{
    std::unique_ptr<QSettings> raw(rawSettings());
    for (auto _ : state) {
        raw->beginGroup("Talk");
        benchmark::DoNotOptimize(raw->value("MicVolume").toInt());
        raw->endGroup();
    }
}

void BM_Raw_ContainsValue(benchmark::State& state)
{
    std::unique_ptr<QSettings> raw(rawSettings());
    for (auto _ : state)
        benchmark::DoNotOptimize(raw->contains("viewCellResampleType") && raw->value("viewCellResampleType").toInt());
}

void BM_Raw_SyncGroupedValue(benchmark::State& state)
{
    std::unique_ptr<QSettings> raw(rawSettings());
    for (auto _ : state) {
        raw->sync();
        raw->beginGroup("VCAReport");
        benchmark::DoNotOptimize(raw->value("VCAAutoUpdateFrequency", 60).toInt());
        raw->endGroup();
    }
}

void BM_Raw_MapValue(benchmark::State& state)
{
    std::unique_ptr<QSettings> raw(rawSettings());
    for (auto _ : state)
        benchmark::DoNotOptimize(raw->value("viewCellDisplayOptions").toMap());
}

void BM_Raw_UserMapValue(benchmark::State& state)
{
    std::unique_ptr<QSettings> raw(rawSettings());
    for (auto _ : state) {
        raw->beginGroup("Layout");
        const QVariantMap users = raw->value("AlarmLayoutSetting").toMap();
        raw->endGroup();
        benchmark::DoNotOptimize(users.value("alice").toMap());
    }
}

void BM_Raw_SetValueSync(benchmark::State& state)
{
    std::unique_ptr<QSettings> raw(rawSettings());
    int value = 0;
    for (auto _ : state) {
        raw->beginGroup("Talk");
        raw->setValue("MicVolume", 10 + (++value & 1));
        raw->endGroup();
        raw->sync();
    }
}

void BM_Raw_Construct(benchmark::State& state)
{
    for (auto _ : state) {
        QSettings raw(QSettings::IniFormat, QSettings::SystemScope, kOrganisation, kApplication);
        benchmark::DoNotOptimize(raw.value("showCamName"));
    }
}

// Recipes.

void BM_Guarded_micVolume(benchmark::State& state)
{
    auto settings = initialisedSettings();
    for (auto _ : state)
        benchmark::DoNotOptimize(settings->micVolume());
}

void BM_Guarded_exportBeforeAlarmMinutes(benchmark::State& state)
{
    auto settings = initialisedSettings();
    for (auto _ : state)
        benchmark::DoNotOptimize(settings->exportBeforeAlarmMinutes());
}

void BM_Defaulting_showCamName(benchmark::State& state)
{
    auto settings = initialisedSettings();
    for (auto _ : state)
        benchmark::DoNotOptimize(settings->showCamName());
}

void BM_WriteBack_viewCellResampleType(benchmark::State& state)
{
    auto settings = initialisedSettings();
    for (auto _ : state)
        benchmark::DoNotOptimize(settings->viewCellResampleType());
}

void BM_Presence_getJoystickPTSpeedRatio(benchmark::State& state)
{
    auto settings = initialisedSettings();
    for (auto _ : state)
        benchmark::DoNotOptimize(settings->getJoystickPTSpeedRatio());
}

void BM_PassThrough_exportFormat(benchmark::State& state)
{
    auto settings = initialisedSettings();
    for (auto _ : state)
        benchmark::DoNotOptimize(settings->exportFormat());
}

void BM_Rereading_vcaAutoUpdateFrequency(benchmark::State& state)
{
    auto settings = initialisedSettings();
    for (auto _ : state)
        benchmark::DoNotOptimize(settings->vcaAutoUpdateFrequency());
}

void BM_Structured_gpsDisplayList(benchmark::State& state)
{
    auto settings = initialisedSettings();
    for (auto _ : state)
        benchmark::DoNotOptimize(settings->gpsDisplayList());
}

void BM_Structured_viewCellDisplayOptions(benchmark::State& state)
{
    auto settings = initialisedSettings();
    for (auto _ : state)
        benchmark::DoNotOptimize(settings->viewCellDisplayOptions());
}

void BM_Structured_alarmLayoutSetting(benchmark::State& state)
{
    auto settings = initialisedSettings();
    for (auto _ : state)
        benchmark::DoNotOptimize(settings->alarmLayoutSetting("alice"));
}

void BM_SameValueWrite_setShowCamName(benchmark::State& state)
{
    auto settings = initialisedSettings();
    for (auto _ : state)
        settings->setShowCamName(true);
}

void BM_ChangedWrite_setMicVolume(benchmark::State& state)
{
    auto settings = initialisedSettings();
    int value = 0;
    for (auto _ : state)
        settings->setMicVolume(10 + (++value & 1));
}

void BM_Password_lastLoginPassRead(benchmark::State& state)
{
    auto settings = initialisedSettings();
    settings->setLastLoginPass("correct horse battery staple");
    for (auto _ : state)
        benchmark::DoNotOptimize(settings->lastLoginPass());
}

void BM_Password_lastLoginPassStore(benchmark::State& state)
{
    auto settings = initialisedSettings();
    int value = 0;
    for (auto _ : state)
        settings->setLastLoginPass(QStringLiteral("correct horse battery staple %1").arg(++value & 1));
}

void BM_Password_cipherRoundTrip(benchmark::State& state)
{
    for (auto _ : state) {
        PasswordCipher cipher(0x0123456789ABCDEFULL);
        benchmark::DoNotOptimize(cipher.decryptText(cipher.encryptText("correct horse battery staple")));
    }
}

void BM_Init(benchmark::State& state)
{
    for (auto _ : state) {
        PluginClientSettings settings;
        settings.Init(nullptr);
        benchmark::DoNotOptimize(settings.showCamName());
    }
}

// Growth with the number of entries in the structured preferences.

void BM_Growth_getStartupSetting(benchmark::State& state)
{
    g_folder->grow(static_cast<int>(state.range(0)));
    auto settings = initialisedSettings();
    for (auto _ : state)
        benchmark::DoNotOptimize(settings->getStartupSetting("server-0"));
}

void BM_Growth_Raw_StartUpValue(benchmark::State& state)
{
    g_folder->grow(static_cast<int>(state.range(0)));
    std::unique_ptr<QSettings> raw(rawSettings());
    for (auto _ : state)
        benchmark::DoNotOptimize(raw->value("StartUp").toMap().value("server-0"));
}

void BM_Growth_setStartupSetting(benchmark::State& state)
{
    g_folder->grow(static_cast<int>(state.range(0)));
    auto settings = initialisedSettings();
    int value = 0;
    for (auto _ : state)
        settings->setStartupSetting("server-0", QVariantMap{{"rules", QVariantList{++value}}});
}

void BM_Growth_Raw_StartUpSetValueSync(benchmark::State& state)
{
    g_folder->grow(static_cast<int>(state.range(0)));
    std::unique_ptr<QSettings> raw(rawSettings());
    int value = 0;
    for (auto _ : state) {
        QVariantMap hosts = raw->value("StartUp").toMap();
        hosts.insert("server-0", QVariantMap{{"rules", QVariantList{++value}}});
        raw->setValue("StartUp", hosts);
        raw->sync();
    }
}

void BM_Growth_getServerList(benchmark::State& state)
{
    g_folder->grow(static_cast<int>(state.range(0)));
    auto settings = initialisedSettings();
    for (auto _ : state)
        benchmark::DoNotOptimize(settings->getServerList());
}

void BM_Growth_Raw_ServerListGroup(benchmark::State& state)
{
    g_folder->grow(static_cast<int>(state.range(0)));
    std::unique_ptr<QSettings> raw(rawSettings());
    for (auto _ : state) {
        QStringList servers;
        raw->beginGroup("ServerList");
        for (const QString& key : raw->childKeys())
            servers.append(raw->value(key).toString());
        raw->endGroup();
        benchmark::DoNotOptimize(servers);
    }
}

void BM_Growth_localDBList(benchmark::State& state)
{
    g_folder->grow(static_cast<int>(state.range(0)));
    auto settings = initialisedSettings();
    for (auto _ : state)
        benchmark::DoNotOptimize(settings->localDBList());
}

void BM_Growth_Raw_LocalDBKeys(benchmark::State& state)
{
    g_folder->grow(static_cast<int>(state.range(0)));
    std::unique_ptr<QSettings> raw(rawSettings());
    for (auto _ : state) {
        raw->sync();
        raw->beginGroup("LocalDB");
        benchmark::DoNotOptimize(raw->value("LocalDBPath").toMap().keys());
        raw->endGroup();
    }
}

void BM_Growth_addRemoveLocalDB(benchmark::State& state)
{
    g_folder->grow(static_cast<int>(state.range(0)));
    auto settings = initialisedSettings();
    for (auto _ : state) {
        settings->addLocalDB("/db/extra");
        settings->removeLocalDB("/db/extra");
    }
}

void BM_Growth_Raw_LocalDBSetValueSync(benchmark::State& state)
{
    g_folder->grow(static_cast<int>(state.range(0)));
    std::unique_ptr<QSettings> raw(rawSettings());
    for (auto _ : state) {
        for (bool add : {true, false}) {
            raw->beginGroup("LocalDB");
            QVariantMap databases = raw->value("LocalDBPath").toMap();
            if (add)
                databases.insert("/db/extra", 0);
            else
                databases.remove("/db/extra");
            raw->setValue("LocalDBPath", databases);
            raw->endGroup();
            raw->sync();
        }
    }
}

} // namespace

BENCHMARK(BM_Raw_Value);
BENCHMARK(BM_Raw_GroupedValue);
BENCHMARK(BM_Raw_ContainsValue);
BENCHMARK(BM_Raw_SyncGroupedValue);
BENCHMARK(BM_Raw_MapValue);
BENCHMARK(BM_Raw_UserMapValue);
BENCHMARK(BM_Raw_SetValueSync);
BENCHMARK(BM_Raw_Construct);
BENCHMARK(BM_Guarded_micVolume);
BENCHMARK(BM_Guarded_exportBeforeAlarmMinutes);
BENCHMARK(BM_Defaulting_showCamName);
BENCHMARK(BM_WriteBack_viewCellResampleType);
BENCHMARK(BM_Presence_getJoystickPTSpeedRatio);
BENCHMARK(BM_PassThrough_exportFormat);
BENCHMARK(BM_Rereading_vcaAutoUpdateFrequency);
BENCHMARK(BM_Structured_gpsDisplayList);
BENCHMARK(BM_Structured_viewCellDisplayOptions);
BENCHMARK(BM_Structured_alarmLayoutSetting);
BENCHMARK(BM_SameValueWrite_setShowCamName);
BENCHMARK(BM_ChangedWrite_setMicVolume);
BENCHMARK(BM_Password_lastLoginPassRead);
BENCHMARK(BM_Password_lastLoginPassStore);
BENCHMARK(BM_Password_cipherRoundTrip);
BENCHMARK(BM_Init)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Raw_Construct)->Name("BM_Raw_ConstructUs")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Growth_getStartupSetting)->Arg(10)->Arg(1000)->Arg(10000);
BENCHMARK(BM_Growth_Raw_StartUpValue)->Arg(10)->Arg(1000)->Arg(10000);
BENCHMARK(BM_Growth_getServerList)->Arg(10)->Arg(1000)->Arg(10000);
BENCHMARK(BM_Growth_Raw_ServerListGroup)->Arg(10)->Arg(1000)->Arg(10000);
BENCHMARK(BM_Growth_localDBList)->Arg(10)->Arg(1000)->Arg(10000);
BENCHMARK(BM_Growth_Raw_LocalDBKeys)->Arg(10)->Arg(1000)->Arg(10000);
BENCHMARK(BM_Growth_setStartupSetting)->Arg(10)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Growth_Raw_StartUpSetValueSync)->Arg(10)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Growth_addRemoveLocalDB)->Arg(10)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Growth_Raw_LocalDBSetValueSync)->Arg(10)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    qputenv("ZERVLOG_LEVEL", "0");
    QCoreApplication app(argc, argv);
    BenchFolder folder;
    g_folder = &folder;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
