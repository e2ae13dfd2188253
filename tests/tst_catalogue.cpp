/*
 * Runs the preferences of PluginClientSettings through one shared table, catalogue(), whose rows
 * carry a reader, a writer, the store key, the fallback, a changed value, the signal and two
 * recipe tags. Four data-driven tests take each row through an empty file, a change, a write of
 * the current value and a missing store, and the tags pick the expected result where preferences
 * differ. The remaining tests cover text conversion, the exact order of store calls and single
 * preferences with rules of their own. Each test builds its TestEnvironment before the client, so
 * the client works in a temporary folder and is destroyed before that folder goes.
 */
#include "object/PluginClientSettings.h"
#include "RecordingSettings.h"
#include "TestEnvironment.h"

#include <QDir>
#include <QtTest>

#include <cmath>
#include <functional>
#include <type_traits>

namespace {

// How a reader treats the store. Guarded reads with value() and adds nothing; WriteBack stores the
// fallback when the key is absent; Rereading syncs before it reads; Presence asks contains()
// first; PassThrough leaves the store alone. The table-driven checks branch on WriteBack and
// PassThrough, so the other tags all lead to the same expectations.
enum ReadRecipe { Guarded, Defaulting, Rereading, WriteBack, Presence, PassThrough };
// When a writer stores. Compared skips a value equal to what the reader answers, Unconditional
// stores and signals without comparing, and ComparedWithProvider looks at the provider's value, so
// a value already in the file is stored again.
enum WriteRecipe { Compared, Unconditional, ComparedWithProvider };

// One preference as the catalogue gives it: how to read and write it from C++.
struct Preference
{
    // Wraps the answer in a QVariant, so preferences of different types fit in one table.
    std::function<QVariant(PluginClientSettings&)> read;
    // Converts the QVariant to the type the reader returns, which PREFERENCE deduces from the
    // reader's call, before it is passed to the setter.
    std::function<void(PluginClientSettings&, const QVariant&)> write;
};

// Becomes the PUBLIC environment variable for the whole run. The expected fallback of exportPath
// is built from it, so both places must use this constant.
const QString kPublicFolder = QStringLiteral("/srv/clientsettings-public");

} // namespace

// Lets addColumn and QFETCH carry a Preference. The macro specialises a Qt template, so it must
// stand outside the unnamed namespace.
Q_DECLARE_METATYPE(Preference)

#define PREFERENCE(reader, writer)                                                                                  \
    Preference{[](PluginClientSettings& s) { return QVariant::fromValue(s.reader()); },                             \
               [](PluginClientSettings& s, const QVariant& v) {                                                     \
                   s.writer(v.value<std::decay_t<decltype(s.reader())>>());                                         \
               }}

class TestCatalogue : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    // QtTest calls the slot named after a test plus _data before the test itself, so these
    // one-line slots give four tests the same rows.
    void emptyFileAnswersTheFallback_data() { catalogue(); }
    void emptyFileAnswersTheFallback();
    void changedValueIsStoredSignalledAndSurvivesRestart_data() { catalogue(); }
    void changedValueIsStoredSignalledAndSurvivesRestart();
    void currentValueIsNotStored_data() { catalogue(); }
    void currentValueIsNotStored();
    void missingStoreWarnsAndChangesNothing_data() { catalogue(); }
    void missingStoreWarnsAndChangesNothing();

    void storedTextConverts_data();
    void storedTextConverts();
    void storeOperationsFollowTheRecipes_data();
    void storeOperationsFollowTheRecipes();
    void exportFormatIsAlwaysTheProvidersValue();
    void exportPathCreatesTheFolder();
    void draggerPositionsFallBackToTheCaller();
    void nanPositionIsAlwaysStored();
    void relayWriterAlwaysSignals();
    void expireTimeFallsBackToNow();
    void sixtyFourBitMinutesBehindAnIntProperty();
    void languageLocaleFollowsLanguage_data();
    void languageLocaleFollowsLanguage();
    void languageOutsideQtsTableAnswersTheProvider_data();
    void languageOutsideQtsTableAnswersTheProvider();
    void languageOutsideQtsTableIsNotStored();

private:
    // Not a slot, so QtTest does not run it as a test of its own.
    void catalogue();
};

void TestCatalogue::initTestCase()
{
    // Set before the first test because the fallback of exportPath depends on it.
    qputenv("PUBLIC", kPublicFolder.toLocal8Bit());
}

void TestCatalogue::cleanupTestCase() { qunsetenv("PUBLIC"); }

void TestCatalogue::catalogue()
{
    // The columns must exist before the rows are added, and the row lambda streams its values in
    // this same order and with these types.
    QTest::addColumn<Preference>("preference");
    QTest::addColumn<int>("readRecipe");
    QTest::addColumn<int>("writeRecipe");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("fallback");
    QTest::addColumn<QVariant>("changed");
    QTest::addColumn<QByteArray>("signal");

    const QString exportFallback = kPublicFolder + "/Documents/NORVANE Inc/HELM/Downloads";
    // An empty signal text marks a preference without a change signal. The recipes go in as int
    // because their columns are declared as int.
    auto row = [](const char* name, Preference preference, ReadRecipe read, WriteRecipe write, const char* key,
                  QVariant fallback, QVariant changed, const char* signal) {
        QTest::newRow(name) << preference << int(read) << int(write) << QString(key) << fallback << changed
                            << QByteArray(signal);
    };
    // clang-format off
    row("showAllCamInfo", PREFERENCE(showAllCamInfo, setShowAllCamInfo), Defaulting, Compared, "showAllCamInfo", true, false, SIGNAL(showAllCamInfoChanged()));
    row("showCamName", PREFERENCE(showCamName, setShowCamName), Defaulting, Compared, "showCamName", true, false, SIGNAL(showCamNameChanged()));
    row("showServerTime", PREFERENCE(showServerTime, setShowServerTime), Defaulting, Compared, "showServerTime", true, false, SIGNAL(showServerTimeChanged()));
    row("showInsufficientServerMemory", PREFERENCE(showInsufficientServerMemory, setShowInsufficientServerMemory), Defaulting, Compared, "showInsufficientServerMemory", true, false, SIGNAL(showInsufficientServerMemoryChanged()));
    row("fisheyeQuickMoveDelta", PREFERENCE(fisheyeQuickMoveDelta, setFisheyeQuickMoveDelta), Defaulting, Compared, "fisheyeQuickMoveDelta", 0, 7, SIGNAL(fisheyeQuickMoveDeltaChanged()));
    // Has no signal: the tests make no spy for it and expect a count of 0.
    row("expandLogicTree", PREFERENCE(expandLogicTree, setExpandLogicTree), Defaulting, Compared, "expandLogicTree", true, false, "");
    row("showEmapTree", PREFERENCE(showEmapTree, setShowEmapTree), Guarded, Compared, "ClientSettings/showEmapTree", true, false, SIGNAL(showEmapTreeChanged()));
    row("showWebPageTree", PREFERENCE(showWebPageTree, setShowWebPageTree), Guarded, Compared, "ClientSettings/showWebPageTree", true, false, SIGNAL(showWebPageTreeChanged()));
    row("alwaysSwitchToAlarmTab", PREFERENCE(alwaysSwitchToAlarmTab, setAlwaysSwitchToAlarmTab), Guarded, Compared, "ClientSettings/AlwaysSwitchToAlarmTab", false, true, SIGNAL(alwaysSwitchToAlarmTabChanged()));
    // Called without an argument, the reader falls back to 0.0;
    // draggerPositionsFallBackToTheCaller covers the form where the caller passes a default.
    row("emapDraggerPosition", PREFERENCE(emapDraggerPosition, setEmapDraggerPosition), Guarded, Compared, "Dragger/eMapDraggerPosition", 0.0, 0.25, "");
    row("webPageDraggerPosition", PREFERENCE(webPageDraggerPosition, setWebPageDraggerPosition), Guarded, Compared, "Dragger/webPageDraggerPosition", 0.0, 0.75, "");
    // The first of the write-back rows: reading from an empty file leaves the key behind with the
    // fallback, here 3.
    row("viewCellResampleType", PREFERENCE(viewCellResampleType, setViewCellResampleType), WriteBack, Compared, "viewCellResampleType", 3, 1, SIGNAL(viewCellResampleTypeChanged()));
    row("viewCellHardwareAcceleration", PREFERENCE(viewCellHardwareAcceleration, setViewCellHardwareAcceleration), WriteBack, Compared, "viewCellHardwareAcceleration", 0, 2, SIGNAL(viewCellHardwareAccelerationChanged()));
    row("noDataCoverDelay", PREFERENCE(noDataCoverDelay, setNoDataCoverDelay), WriteBack, Compared, "noDataCoverDelay", 0, 5, SIGNAL(noDataCoverDelayChanged()));
    // The one row tagged Unconditional: writing the current value true still stores the key and
    // signals once.
    row("substationStreamingRelay", PREFERENCE(substationStreamingRelay, setSubstationStreamingRelay), WriteBack, Unconditional, "StreamingConnectionByRelay", true, false, SIGNAL(substationStreamingRelayChanged()));
    // Group and name form one key for the check of the file. The client itself takes two steps,
    // beginGroup(Talk) and then MicVolume, as storeOperationsFollowTheRecipes_data lists.
    row("micVolume", PREFERENCE(micVolume, setMicVolume), Guarded, Compared, "Talk/MicVolume", 50, 20, SIGNAL(micVolumeChanged()));
    row("micMute", PREFERENCE(micMute, setMicMute), Guarded, Compared, "Talk/MicMute", false, true, SIGNAL(micMuteChanged()));
    row("viewCellOutputVolume", PREFERENCE(viewCellOutputVolume, setViewCellOutputVolume), Guarded, Compared, "Sound/ViewCellOutputVolume", 100, 30, SIGNAL(viewCellOutputVolumeChanged()));
    row("viewCellOutputMute", PREFERENCE(viewCellOutputMute, setViewCellOutputMute), Guarded, Compared, "Sound/ViewCellOutputMute", false, true, SIGNAL(viewCellOutputMuteChanged()));
    // On Linux no folder can be made under /proc, so this row also shows that a path whose folder
    // cannot be created is still stored and signalled.
    row("exportPath", PREFERENCE(exportPath, setExportPath), Guarded, Compared, "ExportPath", exportFallback, "/proc/no-such-export-folder", SIGNAL(exportPathChanged()));
    // Storing AVI does not change what the reader answers, which remains the provider's 3GP.
    row("exportFormat", PREFERENCE(exportFormat, setExportFormat), PassThrough, ComparedWithProvider, "ExportFormat", "3GP", "AVI", SIGNAL(exportFormatChanged()));
    row("snapshotFormat", PREFERENCE(snapshotFormat, setSnapshotFormat), Guarded, Compared, "SnapshotFormat", "JPG", "PNG", SIGNAL(snapshotFormatChanged()));
    row("exportBeforeAlarmMinutes", PREFERENCE(exportBeforeAlarmMinutes, setExportBeforeAlarmMinutes), Guarded, Compared, "ExportBeforeAlarmMinutes", 1, 3, SIGNAL(exportBeforeAlarmMinutesChanged()));
    row("exportAfterAlarmMinutes", PREFERENCE(exportAfterAlarmMinutes, setExportAfterAlarmMinutes), Guarded, Compared, "ExportAfterAlarmMinutes", 5, 9, SIGNAL(exportAfterAlarmMinutesChanged()));
    row("exportWithoutStandalonePlayer", PREFERENCE(exportWithoutStandalonePlayer, setExportWithoutStandalonePlayer), Guarded, Compared, "ExportWithoutStandalonePlayer", false, true, SIGNAL(exportWithoutStandalonePlayerChanged()));
    row("cameraImageSource", PREFERENCE(cameraImageSource, setCameraImageSource), Guarded, Compared, "CameraImageSource", "Server", "Camera", SIGNAL(cameraImageSourceChanged()));
    row("showAlarmNotification", PREFERENCE(showAlarmNotification, setShowAlarmNotification), Guarded, Compared, "ShowAlarmNotification", true, false, SIGNAL(showAlarmNotificationChanged()));
    row("willAutoStartShowAlarmNotification", PREFERENCE(willAutoStartShowAlarmNotification, setWillAutoStartShowAlarmNotification), Guarded, Compared, "WillAutoStartShowAlarmNotification", false, true, SIGNAL(willAutoStartShowAlarmNotificationChanged()));
    // 5000000000 is beyond the 32-bit limit of 2147483647, so the row fails if the value is
    // narrowed anywhere between writer, file and reader.
    row("autoStartShowAlarmNotificationMins", PREFERENCE(autoStartShowAlarmNotificationMins, setAutoStartShowAlarmNotificationMins), Guarded, Compared, "AutoStartShowAlarmNotificationMins", qint64(60), qint64(5000000000LL), SIGNAL(autoStartShowAlarmNotificationMinsChanged()));
    // Written out by hand because the value is an enum: the reader hands it over as a number and
    // the writer casts the int back, which lets the row use plain 0 and 1.
    const Preference alarmSearchDisplayMode{
        [](PluginClientSettings& s) { return QVariant(s.alarmSearchDisplayMode()); },
        [](PluginClientSettings& s, const QVariant& v) {
            s.setAlarmSearchDisplayMode(static_cast<PluginClientSettings::EAlarmSearchDisplayMode>(v.toInt()));
        }};
    row("alarmSearchDisplayMode", alarmSearchDisplayMode, WriteBack, Compared, "AlarmSearchDisplayMode", 0, 1, SIGNAL(alarmSearchDisplayModeChanged()));
    row("alarmSearchGroupMode", PREFERENCE(alarmSearchGroupMode, setAlarmSearchGroupMode), WriteBack, Compared, "AlarmSearchGroupMode", false, true, "");
    row("trendMicroEventSearchChartVisibility", PREFERENCE(trendMicroEventSearchChartVisibility, setTrendMicroEventSearchChartVisibility), WriteBack, Compared, "EventSearchChartVisibility", false, true, "");
    row("smartVcaEventSearchChartVisibility", PREFERENCE(smartVcaEventSearchChartVisibility, setSmartVcaEventSearchChartVisibility), WriteBack, Compared, "SmartVcaEventSearchChartVisibility", false, true, "");
    row("generalEventSearchChartVisibility", PREFERENCE(generalEventSearchChartVisibility, setGeneralEventSearchChartVisibility), WriteBack, Compared, "GeneralEventSearchChartVisibility", false, true, "");
    // The signal's name does not follow the reader's, so it cannot be derived from the row name.
    row("lumenvaultSearchChartVisibility", PREFERENCE(lumenvaultSearchChartVisibility, setLumenvaultSearchChartVisibility), WriteBack, Compared, "LumenvaultChartVisibility", false, true, SIGNAL(showLumenvaultSearchChartChanged()));
    row("vcaEnableAutoUpdate", PREFERENCE(vcaEnableAutoUpdate, setVCAEnableAutoUpdate), Rereading, Compared, "VCAReport/VCAEnableAutoUpdate", false, true, SIGNAL(vcaEnableAutoUpdateChanged()));
    row("vcaAutoUpdateFrequency", PREFERENCE(vcaAutoUpdateFrequency, setVCAAutoUpdateFrequency), Rereading, Compared, "VCAReport/VCAAutoUpdateFrequency", 60, 15, SIGNAL(vcaAutoUpdateFrequencyChanged()));
    row("getJoystickPTSpeedRatio", PREFERENCE(getJoystickPTSpeedRatio, setJoystickPTSpeedRation), Presence, Compared, "JoystickPTSpeedRatio", 1.0, 1.5, SIGNAL(joystickPTSpeedRatioChanged()));
    // The numbers are languages: 31 is English and 42 is German, as
    // languageLocaleFollowsLanguage_data shows.
    row("language", PREFERENCE(language, setLanguage), Guarded, Compared, "Language", 31, 42, SIGNAL(languageChanged()));
    row("lastLoginIP", PREFERENCE(lastLoginIP, setLastLoginIP), Guarded, Compared, "LastLogin/IP", "127.0.0.1", "10.1.2.3", SIGNAL(lastLoginIPChanged()));
    row("lastLoginPort", PREFERENCE(lastLoginPort, setLastLoginPort), Guarded, Compared, "LastLogin/Port", "3443", "4443", SIGNAL(lastLoginPortChanged()));
    // The two names differ just in the case of one letter, so the row fails if the writer compares
    // without regard to case.
    row("lastLoginUser", PREFERENCE(lastLoginUser, setLastLoginUser), Guarded, Compared, "LastLogin/User", "admin", "Admin", SIGNAL(lastLoginUserChanged()));
    row("lastLoginPasswordHashed", PREFERENCE(lastLoginPasswordHashed, setLastLoginPasswordHashed), Guarded, Compared, "LastLogin/PasswordHashed", false, true, SIGNAL(lastLoginPasswordHashedChanged()));
    row("lastLoginADChecked", PREFERENCE(lastLoginADChecked, setLastLoginADChecked), Guarded, Compared, "LastLogin/ADChecked", false, true, SIGNAL(lastLoginADCheckedChanged()));
    row("lastLoginLocalChecked", PREFERENCE(lastLoginLocalChecked, setLastLoginLocalChecked), Guarded, Compared, "LastLogin/LocalChecked", true, false, SIGNAL(lastLoginLocalCheckedChanged()));
    row("lastLoginAutoChecked", PREFERENCE(lastLoginAutoChecked, setLastLoginAutoChecked), Guarded, Compared, "LastLogin/AutoLoginChecked", false, true, SIGNAL(lastLoginAutoCheckedChanged()));
    // clang-format on
}

namespace {

// The stored text converted back to the preference's type, as the client reads it after a restart.
QVariant storedAs(const QVariant& stored, const QVariant& like)
{
    // An INI file gives back text, so a stored 20 arrives as the string "20" and is turned into an
    // int here, which makes the comparison one between like types.
    QVariant converted = stored;
    converted.convert(like.userType());
    return converted;
}

// A null spy belongs to a preference without a signal and counts as 0.
int signalCount(QSignalSpy* spy) { return spy ? spy->count() : 0; }

} // namespace

void TestCatalogue::emptyFileAnswersTheFallback()
{
    QFETCH(Preference, preference);
    QFETCH(int, readRecipe);
    QFETCH(QString, key);
    QFETCH(QVariant, fallback);
    TestEnvironment environment;
    PluginClientSettings settings;
    settings.Init(nullptr);

    // The read has to come before the file is opened, since a write-back reader adds its key
    // during this call.
    QCOMPARE(preference.read(settings), fallback);
    QScopedPointer<QSettings> file(environment.openSettingsFile());
    // For example, micVolume leaves no Talk/MicVolume in the file, while viewCellResampleType
    // leaves its key there with the value 3.
    QCOMPARE(file->contains(key), readRecipe == WriteBack);
    if (readRecipe == WriteBack)
        QCOMPARE(storedAs(file->value(key), fallback), fallback);
}

// Writes a value that differs from the fallback, checks the signal, the file and the reader, then
// repeats the read with a second client on the same file.
void TestCatalogue::changedValueIsStoredSignalledAndSurvivesRestart()
{
    QFETCH(Preference, preference);
    QFETCH(int, writeRecipe);
    QFETCH(QString, key);
    QFETCH(QVariant, fallback);
    QFETCH(QVariant, changed);
    QFETCH(QByteArray, signal);
    TestEnvironment environment;
    // For exportFormat the written AVI reaches the file, yet both clients answer 3GP. In the other
    // rows the changed value is read back.
    const QVariant expectedRead = writeRecipe == ComparedWithProvider ? fallback : changed;
    {
        // The block ends the first client's life before the second one starts, as a restart would.
        PluginClientSettings settings;
        settings.Init(nullptr);
        // Created before the write, since a spy counts just the signals emitted while it exists.
        QScopedPointer<QSignalSpy> spy(signal.isEmpty() ? nullptr : new QSignalSpy(&settings, signal.constData()));
        preference.write(settings, changed);
        QCOMPARE(signalCount(spy.data()), signal.isEmpty() ? 0 : 1);
        QScopedPointer<QSettings> file(environment.openSettingsFile());
        // The writing client is still alive here, so the writer itself must have synced the value
        // to disk and not left that to a destructor.
        QCOMPARE(storedAs(file->value(key), changed), changed);
        QCOMPARE(preference.read(settings), expectedRead);
    }
    PluginClientSettings restarted;
    restarted.Init(nullptr);
    QCOMPARE(preference.read(restarted), expectedRead);
}

// Writes the fallback while nothing is stored. A comparing writer finds it equal to the current
// answer, so it neither stores nor signals.
void TestCatalogue::currentValueIsNotStored()
{
    QFETCH(Preference, preference);
    QFETCH(int, readRecipe);
    QFETCH(int, writeRecipe);
    QFETCH(QString, key);
    QFETCH(QVariant, fallback);
    QFETCH(QByteArray, signal);
    TestEnvironment environment;
    PluginClientSettings settings;
    settings.Init(nullptr);
    QScopedPointer<QSignalSpy> spy(signal.isEmpty() ? nullptr : new QSignalSpy(&settings, signal.constData()));

    preference.write(settings, fallback);
    const bool unconditional = writeRecipe == Unconditional;
    // One signal is expected for substationStreamingRelay and none for the other rows.
    QCOMPARE(signalCount(spy.data()), unconditional && !signal.isEmpty() ? 1 : 0);
    QScopedPointer<QSettings> file(environment.openSettingsFile());
    // A write-back reader adds its key during the writer's comparison read.
    QCOMPARE(file->contains(key), unconditional || readRecipe == WriteBack);
}

// Gives the client defaults but no store. Readers must still answer the fallback, writers must
// change nothing, and each failed access must leave one warning in the trace.
void TestCatalogue::missingStoreWarnsAndChangesNothing()
{
    QFETCH(Preference, preference);
    QFETCH(int, readRecipe);
    QFETCH(int, writeRecipe);
    QFETCH(QVariant, fallback);
    QFETCH(QVariant, changed);
    QFETCH(QByteArray, signal);
    TestEnvironment environment;
    PluginClientSettings settings;
    // Takes the place of Init here, so the defaults are there but no QSettings object is.
    settings.setDefaultSettings(QSharedPointer<DefaultClientSettings>::create());
    // Drops whatever was traced during set-up, so that the lines counted next belong to the one
    // read.
    environment.clearTrace();
    const QString warning = QStringLiteral("ClientSettings 2 QSettings object is invalid.");

    QCOMPARE(preference.read(settings), fallback);
    // A pass-through reader goes straight to the provider, so it does not meet the missing store
    // and gives no warning.
    const int readWarnings = readRecipe == PassThrough ? 0 : 1;
    // The whole trace is compared, so an extra line fails the test just as a missing warning does.
    QCOMPARE(environment.traceLines(), QStringList(QVector<QString>(readWarnings, warning).toList()));

    environment.clearTrace();
    QScopedPointer<QSignalSpy> spy(signal.isEmpty() ? nullptr : new QSignalSpy(&settings, signal.constData()));
    preference.write(settings, changed);
    QCOMPARE(signalCount(spy.data()), 0);
    // A comparing writer warns once for its comparison read and once for the attempt to store, 1 +
    // 1 = 2. The unconditional writer does not read first, and the read of exportFormat does not
    // touch the store, so both give 0 + 1 = 1.
    const int writeWarnings = (writeRecipe == Unconditional ? 0 : readWarnings) + 1;
    QCOMPARE(environment.traceLines(), QStringList(QVector<QString>(writeWarnings, warning).toList()));
    // A write without a store must not create the settings file as a side effect.
    QVERIFY(!QFile::exists(environment.settingsFilePath()));
}

// Each row puts one line of text in the file and names the value the reader must make of it. The
// keys have no group because the test writes the line under [General].
void TestCatalogue::storedTextConverts_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<Preference>("preference");
    QTest::addColumn<QVariant>("expected");
    // showCamName falls back to true, so a false answer here comes from the stored text.
    QTest::newRow("bool false") << QByteArray("showCamName=false") << PREFERENCE(showCamName, setShowCamName) << QVariant(false);
    QTest::newRow("bool FALSE") << QByteArray("showCamName=FALSE") << PREFERENCE(showCamName, setShowCamName) << QVariant(false);
    QTest::newRow("bool 0") << QByteArray("showCamName=0") << PREFERENCE(showCamName, setShowCamName) << QVariant(false);
    // The key is present with an empty text, which converts to false and does not bring back the
    // fallback true.
    QTest::newRow("bool empty") << QByteArray("showCamName=") << PREFERENCE(showCamName, setShowCamName) << QVariant(false);
    // Text other than an empty one, 0 or false in whatever letter case converts to true, and so
    // does "no".
    QTest::newRow("bool other text") << QByteArray("showCamName=no") << PREFERENCE(showCamName, setShowCamName) << QVariant(true);
    QTest::newRow("int not a number") << QByteArray("fisheyeQuickMoveDelta=abc") << PREFERENCE(fisheyeQuickMoveDelta, setFisheyeQuickMoveDelta) << QVariant(0);
    // The key is present, so the fallback 1 is not used and the empty text converts to 0.
    QTest::newRow("guarded int empty, not the fallback") << QByteArray("ExportBeforeAlarmMinutes=") << PREFERENCE(exportBeforeAlarmMinutes, setExportBeforeAlarmMinutes) << QVariant(0);
    QTest::newRow("guarded string empty") << QByteArray("SnapshotFormat=") << PREFERENCE(snapshotFormat, setSnapshotFormat) << QVariant("");
    // 18446744073709551615 is 2^64 - 1. It fits an unsigned 64-bit read, and the same bits taken
    // as a signed qint64 are -1; a signed read of the text would overflow and give 0.
    QTest::newRow("64-bit read unsigned") << QByteArray("AutoStartShowAlarmNotificationMins=18446744073709551615") << PREFERENCE(autoStartShowAlarmNotificationMins, setAutoStartShowAlarmNotificationMins) << QVariant(qint64(-1));
    // With the key present, the stored 7 is answered and not the fallback 3.
    QTest::newRow("write-back present") << QByteArray("viewCellResampleType=7") << PREFERENCE(viewCellResampleType, setViewCellResampleType) << QVariant(7);
    QTest::newRow("presence double") << QByteArray("JoystickPTSpeedRatio=2.5") << PREFERENCE(getJoystickPTSpeedRatio, setJoystickPTSpeedRation) << QVariant(2.5);
}

void TestCatalogue::storedTextConverts()
{
    QFETCH(QByteArray, line);
    QFETCH(Preference, preference);
    QFETCH(QVariant, expected);
    TestEnvironment environment;
    // QSettings maps the [General] section to keys without a group. The text is written before
    // Init, so it is already there when the client first reads.
    environment.writeSettingsFile("[General]\n" + line + "\n");
    PluginClientSettings settings;
    settings.Init(nullptr);
    QCOMPARE(preference.read(settings), expected);
}

// Lists the exact calls a recipe makes on the store, in order. The value column matters just for
// the rows that write.
void TestCatalogue::storeOperationsFollowTheRecipes_data()
{
    QTest::addColumn<Preference>("preference");
    QTest::addColumn<bool>("write");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QStringList>("operations");
    QTest::newRow("guarded read in its group") << PREFERENCE(micVolume, setMicVolume) << false << QVariant()
        << QStringList{"beginGroup(Talk)", "value(MicVolume)", "endGroup"};
    // 20 differs from the fallback 50, so the writer goes on to store it. The comparison read
    // closes its group before the write opens it again, and the sync follows the last endGroup.
    QTest::newRow("guarded write") << PREFERENCE(micVolume, setMicVolume) << true << QVariant(20)
        << QStringList{"beginGroup(Talk)", "value(MicVolume)", "endGroup", "beginGroup(Talk)", "setValue(MicVolume)", "endGroup", "sync"};
    // There is no value() call: with the key absent, the reader stores the fallback and has its
    // answer already.
    QTest::newRow("write-back read adds the key once") << PREFERENCE(noDataCoverDelay, setNoDataCoverDelay) << false << QVariant()
        << QStringList{"contains(noDataCoverDelay)", "setValue(noDataCoverDelay)", "sync"};
    // The comparison read stores the fallback 0 first and the writer then stores 4, hence two
    // setValue and two sync calls.
    QTest::newRow("write-back writer compares first") << PREFERENCE(noDataCoverDelay, setNoDataCoverDelay) << true << QVariant(4)
        << QStringList{"contains(noDataCoverDelay)", "setValue(noDataCoverDelay)", "sync", "setValue(noDataCoverDelay)", "sync"};
    // The leading sync lets the reader see what another process has written to the file in the
    // meantime.
    QTest::newRow("VCA reader syncs first") << PREFERENCE(vcaAutoUpdateFrequency, setVCAAutoUpdateFrequency) << false << QVariant()
        << QStringList{"sync", "beginGroup(VCAReport)", "value(VCAAutoUpdateFrequency)", "endGroup"};
    // 1.0 equals the fallback, so the writer stops after its comparison read, and that read adds
    // no key.
    QTest::newRow("presence reader never writes") << PREFERENCE(getJoystickPTSpeedRatio, setJoystickPTSpeedRation) << true << QVariant(1.0)
        << QStringList{"contains(JoystickPTSpeedRatio)"};
    // No contains() or value() comes first, although true is already the fallback.
    QTest::newRow("unconditional writer") << PREFERENCE(substationStreamingRelay, setSubstationStreamingRelay) << true << QVariant(true)
        << QStringList{"setValue(StreamingConnectionByRelay)", "sync"};
    QTest::newRow("pass-through never reads") << PREFERENCE(exportFormat, setExportFormat) << false << QVariant()
        << QStringList{};
}

void TestCatalogue::storeOperationsFollowTheRecipes()
{
    QFETCH(Preference, preference);
    QFETCH(bool, write);
    QFETCH(QVariant, value);
    TestEnvironment environment;
    auto store = QSharedPointer<RecordingSettings>::create();
    PluginClientSettings settings;
    // Setting the store and the defaults by hand replaces Init, so the client's calls land in the
    // RecordingSettings, whose list can then be compared.
    settings.setSettings(store);
    settings.setDefaultSettings(QSharedPointer<DefaultClientSettings>::create());
    if (write)
        preference.write(settings, value);
    else
        preference.read(settings);
    // QTEST compares with the row's operations column, so calls made in another order fail as
    // well.
    QTEST(store->operations, "operations");

    // Holds just for the row that reads noDataCoverDelay. The first read has added the key, so a
    // second one must find it and call value() with no further setValue.
    if (!write && store->operations.contains("setValue(noDataCoverDelay)")) {
        store->operations.clear();
        preference.read(settings);
        QCOMPARE(store->operations, (QStringList{"contains(noDataCoverDelay)", "value(noDataCoverDelay)"}));
    }
}

// The writer compares with the provider's 3GP and not with the stored AVI, so the second identical
// write counts as a change again and gives a second signal.
void TestCatalogue::exportFormatIsAlwaysTheProvidersValue()
{
    TestEnvironment environment;
    PluginClientSettings settings;
    settings.Init(nullptr);
    QSignalSpy changed(&settings, &PluginClientSettings::exportFormatChanged);
    settings.setExportFormat("AVI");
    settings.setExportFormat("AVI");
    QCOMPARE(changed.count(), 2);
    QCOMPARE(settings.exportFormat(), QString("3GP"));
}

void TestCatalogue::exportPathCreatesTheFolder()
{
    TestEnvironment environment;
    PluginClientSettings settings;
    settings.Init(nullptr);
    // None of the three levels exists yet, so the writer has to create the parents too.
    const QString folder = environment.path() + "/exports/nested/deeper";
    QSignalSpy changed(&settings, &PluginClientSettings::exportPathChanged);
    settings.setExportPath(folder);
    QVERIFY(QFileInfo(folder).isDir());
    QCOMPARE(changed.count(), 1);
    QCOMPARE(settings.exportPath(), folder);
}

void TestCatalogue::draggerPositionsFallBackToTheCaller()
{
    TestEnvironment environment;
    PluginClientSettings settings;
    settings.Init(nullptr);
    // Nothing is stored yet, so the caller's own default comes back, and 0.0 when the caller
    // passes none.
    QCOMPARE(settings.emapDraggerPosition(0.25), 0.25);
    QCOMPARE(settings.emapDraggerPosition(), 0.0);
    QCOMPARE(settings.webPageDraggerPosition(0.6), 0.6);
    // 0.0 equals what the reader answers without an argument, so the writer stores nothing,
    // whatever default a caller passes when reading.
    settings.setEmapDraggerPosition(0.0);
    QScopedPointer<QSettings> file(environment.openSettingsFile());
    QVERIFY(!file->contains("Dragger/eMapDraggerPosition"));
    // Once 0.4 is stored, it is answered in place of the caller's 0.25.
    settings.setEmapDraggerPosition(0.4);
    QCOMPARE(settings.emapDraggerPosition(0.25), 0.4);
}

// NaN compares unequal to itself, so the writer's comparison cannot find the value unchanged and
// both writes reach the store.
void TestCatalogue::nanPositionIsAlwaysStored()
{
    TestEnvironment environment;
    auto store = QSharedPointer<RecordingSettings>::create();
    PluginClientSettings settings;
    settings.setSettings(store);
    settings.setWebPageDraggerPosition(std::nan(""));
    settings.setWebPageDraggerPosition(std::nan(""));
    // The Dragger group is not part of the recorded name, because the store records beginGroup as
    // an operation of its own.
    QCOMPARE(store->operations.count("setValue(webPageDraggerPosition)"), 2);
}

// true is the fallback and, by the second call, also the stored value, yet both calls signal. Code
// connected to this signal must accept it without a change of value.
void TestCatalogue::relayWriterAlwaysSignals()
{
    TestEnvironment environment;
    PluginClientSettings settings;
    settings.Init(nullptr);
    QSignalSpy changed(&settings, &PluginClientSettings::substationStreamingRelayChanged);
    settings.setSubstationStreamingRelay(true);
    settings.setSubstationStreamingRelay(true);
    QCOMPARE(changed.count(), 2);
}

void TestCatalogue::expireTimeFallsBackToNow()
{
    TestEnvironment environment;
    const QDateTime expire(QDate(2027, 3, 1), QTime(8, 30));
    {
        PluginClientSettings settings;
        settings.Init(nullptr);
        // The fallback is the current time and cannot be compared with a fixed value, so the clock
        // is read before and after the call and the answer must lie between the two.
        const QDateTime before = QDateTime::currentDateTime();
        const QDateTime answered = settings.showAlarmNotificationExpireTime();
        QVERIFY(answered >= before && answered <= QDateTime::currentDateTime());
        // The last step of the block: the first client is gone when the second one has to find
        // this time in the store.
        settings.setShowAlarmNotificationExpireTime(expire);
    }
    PluginClientSettings restarted;
    restarted.Init(nullptr);
    QCOMPARE(restarted.showAlarmNotificationExpireTime(), expire);
}

// 4294967297 is 2^32 + 1. The property answers the low 32 bits, which are 1, while the invokable
// method of the same name returns all 64.
void TestCatalogue::sixtyFourBitMinutesBehindAnIntProperty()
{
    TestEnvironment environment;
    environment.writeSettingsFile("[General]\nAutoStartShowAlarmNotificationMins=4294967297\n");
    PluginClientSettings settings;
    settings.Init(nullptr);
    QCOMPARE(settings.property("autoStartShowAlarmNotificationMins"), QVariant(1));
    qint64 full = 0;
    // Q_RETURN_ARG must name the method's return type as it is declared, or invokeMethod returns
    // false.
    QVERIFY(QMetaObject::invokeMethod(&settings, "autoStartShowAlarmNotificationMins", Q_RETURN_ARG(qint64, full)));
    QCOMPARE(full, Q_INT64_C(4294967297));

    // The sign survives the way through the property: -1 arrives as the 64-bit -1.
    QVERIFY(settings.setProperty("autoStartShowAlarmNotificationMins", -1));
    QCOMPARE(settings.autoStartShowAlarmNotificationMins(), qint64(-1));
}

void TestCatalogue::languageLocaleFollowsLanguage_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("locale");
    QTest::newRow("English") << 31 << "en";
    QTest::newRow("German") << 42 << "de";
    QTest::newRow("Chinese") << 25 << "zh";
}

void TestCatalogue::languageLocaleFollowsLanguage()
{
    QFETCH(int, language);
    TestEnvironment environment;
    PluginClientSettings settings;
    settings.Init(nullptr);
    settings.setLanguage(language);
    QTEST(settings.languageLocale(), "locale");
}

void TestCatalogue::languageOutsideQtsTableAnswersTheProvider_data()
{
    QTest::addColumn<bool>("fromFile");
    QTest::addColumn<int>("language");
    // Three numbers that stand for no language, one below the range and two above it, are each
    // tried from the file and through the property, which makes six rows.
    for (const int language : {10000, -1, 65535}) {
        QTest::newRow(QByteArray::number(language) + " in the file") << true << language;
        QTest::newRow(QByteArray::number(language) + " set from QML") << false << language;
    }
}

void TestCatalogue::languageOutsideQtsTableAnswersTheProvider()
{
    QFETCH(bool, fromFile);
    QFETCH(int, language);
    TestEnvironment environment;
    // 1031 is the Windows language identifier for German, which the provider turns into 42. With
    // no registry value the answer would be 31, so 42 shows that it came from the provider's
    // reading of this one.
    environment.setRegistryValues(true, {{"LANGUAGE_ID", 1031}});
    if (fromFile)
        environment.writeSettingsFile("[General]\nLanguage=" + QByteArray::number(language) + "\n");
    PluginClientSettings settings;
    settings.Init(nullptr);
    // setProperty is the route QML takes. It returns true because the property exists and accepts
    // an int, which says nothing about whether the value was kept.
    if (!fromFile)
        QVERIFY(settings.setProperty("language", language));
    QCOMPARE(settings.language(), 42);
    QCOMPARE(settings.languageLocale(), QString("de"));
}

// A write and its read agree, and the signal follows only a change.
void TestCatalogue::languageOutsideQtsTableIsNotStored()
{
    TestEnvironment environment;
    PluginClientSettings settings;
    settings.Init(nullptr);
    // Done before the spy exists, so this change is not counted. 25 also differs from the fallback
    // 31, so the checks can tell a kept value from a reset one.
    settings.setLanguage(25);
    QSignalSpy changed(&settings, &PluginClientSettings::languageChanged);
    // Repeated to show that each refused write traces its own warning, three in all, and that none
    // of them signals.
    for (int i = 0; i < 3; ++i)
        QVERIFY(settings.setProperty("language", 10000));
    QCOMPARE(changed.count(), 0);
    QCOMPARE(settings.language(), 25);
    QScopedPointer<QSettings> file(environment.openSettingsFile());
    QCOMPARE(file->value("Language").toInt(), 25);
    QCOMPARE(environment.traceLines().filter("the value 10000 is out of range").size(), 3);
}

// Runs the slots without a GUI application. The class is defined in this .cpp, so its moc output
// has to be included after it.
QTEST_GUILESS_MAIN(TestCatalogue)
#include "tst_catalogue.moc"
