#include "ClientSettingsConstants.h"
#include "object/PluginClientSettings.h"
#include "RecordingSettings.h"
#include "TestEnvironment.h"

#include <QHostAddress>
#include <QJSEngine>
#include <QNetworkInterface>
#include <QtTest>

class TestLayouts : public QObject
{
    Q_OBJECT

private slots:
    void viewCellOptionsCompleteTheStoredMap();
    void viewCellOptionsCompareCompleted();
    void viewCellOptionsFollowEveryStoredValue();
    void eMapIdsUpgradeOnRead_data();
    void eMapIdsUpgradeOnRead();
    void startupSettingsFollowEveryStoredValue();
    void localComputerSharesOneEntry();
    void otherHostsKeepTheirEntries();
    void matrixStartupOfUnknownHostWarns();
    void wrongKindIsReplacedByTheNextWrite();
    void alarmLayoutDefaultsToTwoByTwo();
    void alarmLayoutsArePerUser();
    void scriptValuesAreStoredAsPlainVariants();
    void joystickWriterAlwaysRewrites();
    void serverListComesFromItsGroup();
    void noStoreIsHarmless();
    void changeHandlerMayUpdateAgain();
};

namespace {

const QString kNode = QStringLiteral("{8A2DF5B3-8CDF-41B1-8163-EE2158116606}");

struct Fixture
{
    Fixture() { settings.Init(nullptr); }
    TestEnvironment environment;
    PluginClientSettings settings;
};

void storeInFile(const TestEnvironment& environment, const QString& key, const QVariant& value)
{
    QScopedPointer<QSettings> file(environment.openSettingsFile());
    file->setValue(key, value);
}

} // namespace

void TestLayouts::viewCellOptionsCompleteTheStoredMap()
{
    Fixture f;
    const QVariantMap defaults = f.settings.viewCellDisplayOptions();
    QCOMPARE(defaults.size(), 14);
    QCOMPARE(defaults.value("displayOptions").toList(),
             (QVariantList{QVariantList{"status", "camName", "serverTime"}, QVariantList{}}));
    QCOMPARE(defaults.value("showExternalDataOverlayTimeout"), QVariant(-1));
    QCOMPARE(defaults.value("showVCARules"), QVariant(true));
    QVERIFY(!QFile::exists(f.environment.settingsFilePath()));

    QSignalSpy changed(&f.settings, &PluginClientSettings::viewCellDisplayOptionsChanged);
    f.settings.setViewCellDisplayOptions({{"showPosition", true}, {"extra", "kept"}, {"fitRatio", "odd type"}});
    QCOMPARE(changed.count(), 1);
    const QVariantMap read = f.settings.viewCellDisplayOptions();
    QCOMPARE(read.size(), 15);
    QCOMPARE(read.value("showPosition"), QVariant(true));
    QCOMPARE(read.value("extra"), QVariant("kept"));
    QCOMPARE(read.value("fitRatio"), QVariant("odd type"));
    QCOMPARE(read.value("showHumanDetectionArea"), QVariant(false));

    f.settings.setShowCamName(false);
    QCOMPARE(f.settings.viewCellDisplayOptions().value("displayOptions"), defaults.value("displayOptions"));
}

void TestLayouts::viewCellOptionsCompareCompleted()
{
    Fixture f;
    QSignalSpy changed(&f.settings, &PluginClientSettings::viewCellDisplayOptionsChanged);
    f.settings.setViewCellDisplayOptions(f.settings.viewCellDisplayOptions());
    QCOMPARE(changed.count(), 0);
    QVERIFY(!QFile::exists(f.environment.settingsFilePath()));

    f.settings.setViewCellDisplayOptions({{"showPosition", true}});
    f.settings.setViewCellDisplayOptions(f.settings.viewCellDisplayOptions());
    QCOMPARE(changed.count(), 1);
    QScopedPointer<QSettings> file(f.environment.openSettingsFile());
    QCOMPARE(file->value("viewCellDisplayOptions").toMap(), (QVariantMap{{"showPosition", true}}));
}

void TestLayouts::viewCellOptionsFollowEveryStoredValue()
{
    // The reader keeps its completed map between reads: each new stored value must still show.
    TestEnvironment environment;
    auto store = QSharedPointer<RecordingSettings>::create();
    PluginClientSettings settings;
    settings.setSettings(store);
    const QString key = QStringLiteral("viewCellDisplayOptions");
    QCOMPARE(settings.viewCellDisplayOptions().value("showPosition"), QVariant(false));

    store->values.insert(key, QVariantMap{{"showPosition", true}});
    QVariantMap read = settings.viewCellDisplayOptions();
    QCOMPARE(read.value("showPosition"), QVariant(true));
    QCOMPARE(read.size(), 14);
    read.insert("showPosition", "changed by the caller");
    QCOMPARE(settings.viewCellDisplayOptions().value("showPosition"), QVariant(true));

    store->values.insert(key, QVariantMap{{"showPosition", true}, {"fitRatio", true}});
    QCOMPARE(settings.viewCellDisplayOptions().value("fitRatio"), QVariant(true));
    store->values.insert(key, QStringLiteral("not a map"));
    QCOMPARE(settings.viewCellDisplayOptions().value("fitRatio"), QVariant(false));
    QCOMPARE(settings.viewCellDisplayOptions().size(), 14);
    store->values.insert(key, QVariantMap{{"extra", 1}});
    QCOMPARE(settings.viewCellDisplayOptions().value("extra"), QVariant(1));
    store->values.remove(key);
    QCOMPARE(settings.viewCellDisplayOptions().contains("extra"), false);
}

void TestLayouts::eMapIdsUpgradeOnRead_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QVariant>("expected");
    const QString old = "A/" + kNode + "/B";
    const QString upgraded = "A/GIS Map/" + kNode + "/B";
    QTest::newRow("string rule") << QVariant(QVariantMap{{"rules", QVariantList{old}}})
                                 << QVariant(QVariantMap{{"rules", QVariantList{upgraded}}});
    QTest::newRow("already upgraded") << QVariant(QVariantMap{{"rules", QVariantList{upgraded}}})
                                      << QVariant(QVariantMap{{"rules", QVariantList{upgraded}}});
    QTest::newRow("GIS Map elsewhere") << QVariant(QVariantMap{{"rules", QVariantList{"/GIS Map/x/" + kNode}}})
                                       << QVariant(QVariantMap{{"rules", QVariantList{"/GIS Map/x/" + kNode}}});
    QTest::newRow("node twice") << QVariant(QVariantMap{{"rules", QVariantList{"/" + kNode + "/" + kNode}}})
                                << QVariant(QVariantMap{{"rules", QVariantList{"/GIS Map/" + kNode + "/GIS Map/" + kNode}}});
    QTest::newRow("lower-case node") << QVariant(QVariantMap{{"rules", QVariantList{"A/" + kNode.toLower()}}})
                                     << QVariant(QVariantMap{{"rules", QVariantList{"A/" + kNode.toLower()}}});
    QTest::newRow("map rule") << QVariant(QVariantMap{{"rules", QVariantList{QVariantMap{{"id", "X/" + kNode}, {"zoom", 3}}}}, {"other", 1}})
                              << QVariant(QVariantMap{{"rules", QVariantList{QVariantMap{{"id", "X/GIS Map/" + kNode}, {"zoom", 3}}}}, {"other", 1}});
    QTest::newRow("other kinds") << QVariant(QVariantMap{{"rules", QVariantList{QVariantMap{{"name", "n"}}, QVariantList{"A/" + kNode}, QVariant()}}})
                                 << QVariant(QVariantMap{{"rules", QVariantList{QVariantMap{{"name", "n"}}, QVariantList{"A/" + kNode}, QVariant()}}});
    QTest::newRow("rules not a list") << QVariant(QVariantMap{{"rules", 5}, {"k", "v"}})
                                      << QVariant(QVariantMap{{"rules", QVariantList{}}, {"k", "v"}});
    QTest::newRow("byte-array rule") << QVariant(QVariantMap{{"rules", QVariantList{old.toUtf8()}}})
                                     << QVariant(QVariantMap{{"rules", QVariantList{upgraded}}});
    QTest::newRow("map rule with byte-array id")
        << QVariant(QVariantMap{{"rules", QVariantList{QVariantMap{{"id", old.toUtf8()}}}}})
        << QVariant(QVariantMap{{"rules", QVariantList{QVariantMap{{"id", upgraded}}}}});
    QTest::newRow("string list of rules") << QVariant(QVariantMap{{"rules", QStringList{old, "plain"}}})
                                          << QVariant(QVariantMap{{"rules", QVariantList{upgraded, "plain"}}});
    QTest::newRow("hash setting") << QVariant(QVariantHash{{"rules", QVariantList{old}}})
                                  << QVariant(QVariantMap{{"rules", QVariantList{upgraded}}});
    QTest::newRow("no rules") << QVariant(QVariantMap{{"layout", "A/" + kNode}})
                              << QVariant(QVariantMap{{"layout", "A/" + kNode}});
    QTest::newRow("not a map") << QVariant("A/" + kNode) << QVariant("A/" + kNode);
}

void TestLayouts::eMapIdsUpgradeOnRead()
{
    QFETCH(QVariant, stored);
    QFETCH(QVariant, expected);
    TestEnvironment environment;
    storeInFile(environment, "StartUp", QVariantMap{{"server-a", stored}});
    storeInFile(environment, "MatrixStartUp", QVariantMap{{"server-a", stored}});
    PluginClientSettings settings;
    settings.Init(nullptr);
    QCOMPARE(settings.getStartupSetting("server-a"), expected);
    QCOMPARE(settings.getMatrixStartupSetting("server-a"), expected.toMap());
    QCOMPARE(environment.storedValue("StartUp").toMap().value("server-a"), stored);
}

void TestLayouts::startupSettingsFollowEveryStoredValue()
{
    // The reader keeps upgraded entries between reads: each new stored value must still show.
    TestEnvironment environment;
    auto store = QSharedPointer<RecordingSettings>::create();
    PluginClientSettings settings;
    settings.setSettings(store);
    const auto rulesOf = [](const QString& id) { return QVariantMap{{"rules", QVariantList{id}}}; };
    const QString key = QStringLiteral("StartUp");
    store->values.insert(key, QVariantMap{{"a", rulesOf("1/" + kNode)}, {"b", rulesOf("2")}});
    QVariant read = settings.getStartupSetting("a");
    QCOMPARE(read, QVariant(rulesOf("1/GIS Map/" + kNode)));
    read = QVariant("changed by the caller");
    QCOMPARE(settings.getStartupSetting("a"), QVariant(rulesOf("1/GIS Map/" + kNode)));
    QCOMPARE(settings.getStartupSetting("b"), QVariant(rulesOf("2")));

    store->values.insert(key, QVariantMap{{"a", rulesOf("3/" + kNode)}});
    QCOMPARE(settings.getStartupSetting("a"), QVariant(rulesOf("3/GIS Map/" + kNode)));
    QVERIFY(!settings.getStartupSetting("b").isValid());
    store->values.insert(key, QStringLiteral("not a map"));
    QVERIFY(!settings.getStartupSetting("a").isValid());
    store->values.insert(key, QVariantMap{{"a", rulesOf("4")}});
    QCOMPARE(settings.getStartupSetting("a"), QVariant(rulesOf("4")));
    store->values.remove(key);
    QVERIFY(!settings.getStartupSetting("a").isValid());
}

void TestLayouts::localComputerSharesOneEntry()
{
    QStringList own;
    for (const QHostAddress& address : QNetworkInterface::allAddresses())
        own.append(address.toString());
    if (own.size() < 2)
        QSKIP("this machine has fewer than two addresses");
    Fixture f;
    QSignalSpy changed(&f.settings, &PluginClientSettings::startupSettingChanged);
    f.settings.setStartupSetting(own.first(), QVariantMap{{"layout", "mine"}});
    QCOMPARE(changed.count(), 1);
    QCOMPARE(f.settings.getStartupSetting(own.last()), QVariant(QVariantMap{{"layout", "mine"}}));
    QScopedPointer<QSettings> file(f.environment.openSettingsFile());
    QCOMPARE(file->value("StartUp").toMap().keys(), QStringList{"LocalHostKey"});

    f.settings.setStartupSetting("localhost", QVariantMap{{"layout", "named"}});
    QVERIFY(f.settings.getStartupSetting("localhost") != f.settings.getStartupSetting(own.first()));
}

void TestLayouts::otherHostsKeepTheirEntries()
{
    TestEnvironment environment;
    PluginClientSettings settings;
    settings.setSettings(QSharedPointer<RecordingSettings>::create());
    // Never initialised: no own addresses, so even the loopback address is just a host.
    settings.setMatrixStartupSetting("127.0.0.1", {{"m", 1}});
    settings.setMatrixStartupSetting("10.0.0.2", {{"m", 2}});
    settings.setMatrixStartupSetting("127.0.0.1", {{"m", 3}});
    QCOMPARE(settings.getMatrixStartupSetting("127.0.0.1"), (QVariantMap{{"m", 3}}));
    QCOMPARE(settings.getMatrixStartupSetting("10.0.0.2"), (QVariantMap{{"m", 2}}));
    QVERIFY(!settings.getMatrixStartupSetting("LocalHostKey").contains("m"));
}

void TestLayouts::matrixStartupOfUnknownHostWarns()
{
    Fixture f;
    f.environment.clearTrace();
    QVERIFY(f.settings.getMatrixStartupSetting("nowhere").isEmpty());
    QVERIFY(!f.settings.getStartupSetting("nowhere").isValid());
    QCOMPARE(f.environment.traceLines(),
             QStringList{"ClientSettings 2 PluginClientSettings::getMatrixStartupSetting, Host not found"});
}

void TestLayouts::wrongKindIsReplacedByTheNextWrite()
{
    Fixture f;
    f.environment.writeSettingsFile("[General]\nStartUp=not a map\nJoystickSetting=7\n[Layout]\nAlarmLayoutSetting=text\n");
    QVERIFY(!f.settings.getStartupSetting("h").isValid());
    QCOMPARE(f.settings.alarmLayoutSetting("alice"), kDefaultAlarmLayout);
    f.settings.setStartupSetting("h", QVariantMap{{"a", 1}});
    f.settings.setJoystickSetting("X52", {{"speed", 2}});
    f.settings.setAlarmLayoutSetting("alice", {{"cellnumber", 1}});
    QScopedPointer<QSettings> file(f.environment.openSettingsFile());
    QCOMPARE(file->value("StartUp").toMap(), (QVariantMap{{"h", QVariantMap{{"a", 1}}}}));
    QCOMPARE(file->value("JoystickSetting").toMap(), (QVariantMap{{"X52", QVariantMap{{"speed", 2}}}}));
    QCOMPARE(file->value("Layout/AlarmLayoutSetting").toMap(), (QVariantMap{{"alice", QVariantMap{{"cellnumber", 1}}}}));
}

void TestLayouts::alarmLayoutDefaultsToTwoByTwo()
{
    Fixture f;
    const QVariantMap layout = f.settings.alarmLayoutSetting("nobody");
    QCOMPARE(layout, kDefaultAlarmLayout);
    QCOMPARE(layout.value("cellRect").toList().first().toList().first().userType(), int(QMetaType::Int));
    f.settings.setAlarmLayoutSetting("nobody", kDefaultAlarmLayout);
    QVERIFY(!QFile::exists(f.environment.settingsFilePath()));
}

void TestLayouts::alarmLayoutsArePerUser()
{
    Fixture f;
    f.settings.setAlarmLayoutSetting("Alice", {{"cellnumber", 1}});
    f.settings.setAlarmLayoutSetting("alice", {{"cellnumber", 9}});
    QCOMPARE(f.settings.alarmLayoutSetting("Alice"), (QVariantMap{{"cellnumber", 1}}));
    QCOMPARE(f.settings.alarmLayoutSetting("alice"), (QVariantMap{{"cellnumber", 9}}));
    QCOMPARE(f.settings.alarmLayoutSetting("bob"), kDefaultAlarmLayout);
}

void TestLayouts::scriptValuesAreStoredAsPlainVariants()
{
    Fixture f;
    QJSEngine engine;
    const QJSValue bookmark = engine.evaluate("({ cameras: [1, 2], title: 'lobby' })");
    f.settings.setBookmarkSetting(QVariant::fromValue(bookmark));
    f.settings.setStartupSetting("server-b", QVariant::fromValue(engine.evaluate("[ 'a', { b: true } ]")));

    PluginClientSettings restarted;
    restarted.Init(nullptr);
    const QVariant storedBookmark = restarted.getBookmarkSetting();
    QCOMPARE(storedBookmark.userType(), int(QMetaType::QVariantMap));
    QCOMPARE(storedBookmark.toMap().value("title"), QVariant("lobby"));
    QCOMPARE(storedBookmark.toMap().value("cameras").toList().size(), 2);
    QCOMPARE(restarted.getStartupSetting("server-b").userType(), int(QMetaType::QVariantList));

    restarted.setBookmarkSetting(QVariant::fromValue(QPoint(1, 2)));
    QVERIFY(!restarted.getBookmarkSetting().isValid());
}

void TestLayouts::joystickWriterAlwaysRewrites()
{
    Fixture f;
    QSignalSpy changed(&f.settings, &PluginClientSettings::joystickSettingChanged);
    f.settings.setJoystickSetting("X52", {{"speed", 2}});
    f.settings.setJoystickSetting("X52", {{"speed", 2}});
    f.settings.setJoystickSetting("T16000", {{"speed", 5}});
    QCOMPARE(changed.count(), 3);
    QCOMPARE(f.settings.getJoystickSetting().toMap().keys(), (QStringList{"T16000", "X52"}));
}

void TestLayouts::serverListComesFromItsGroup()
{
    Fixture f;
    QVERIFY(f.settings.getServerList().isEmpty());
    f.environment.writeSettingsFile("[ServerList]\nfirst=10.0.0.1:3443\nzz=nvr.example:443\n");
    QCOMPARE(f.settings.getServerList().size(), 0); // the store holds what it read before
    PluginClientSettings restarted;
    restarted.Init(nullptr);
    QCOMPARE(restarted.getServerList(), (QStringList{"10.0.0.1:3443", "nvr.example:443"}));
    QCOMPARE(restarted.property("serverList").toStringList(), restarted.getServerList());
}

void TestLayouts::noStoreIsHarmless()
{
    TestEnvironment environment;
    PluginClientSettings settings;
    QSignalSpy joystick(&settings, &PluginClientSettings::joystickSettingChanged);
    QSignalSpy startup(&settings, &PluginClientSettings::startupSettingChanged);
    QCOMPARE(settings.viewCellDisplayOptions().size(), 14);
    settings.setViewCellDisplayOptions({});
    QCOMPARE(settings.alarmLayoutSetting("a"), kDefaultAlarmLayout);
    QVERIFY(!settings.getBookmarkSetting().isValid());
    settings.setBookmarkSetting(QVariant(1));
    QVERIFY(!settings.getJoystickSetting().isValid());
    settings.setJoystickSetting("m", {});
    QVERIFY(settings.getServerList().isEmpty());
    QVERIFY(!settings.getStartupSetting("h").isValid());
    settings.setStartupSetting("h", QVariant(1));
    QCOMPARE(joystick.count() + startup.count(), 0);
    const QStringList lines = environment.traceLines();
    QVERIFY(lines.contains("ClientSettings 2 PluginClientSettings::getBookmarkSetting, QSettings object is invalid."));
    QVERIFY(lines.contains("ClientSettings 2 PluginClientSettings::getStartupSetting, QSettings object is invalid."));
    QVERIFY(!QFile::exists(environment.settingsFilePath()));
}

void TestLayouts::changeHandlerMayUpdateAgain()
{
    Fixture f;
    // A QML handler of one change may store another: the update of the same file must not wait on itself.
    connect(&f.settings, &PluginClientSettings::startupSettingChanged, &f.settings,
            [&f] { f.settings.setMatrixStartupSetting("h", {{"m", 1}}); });
    f.settings.setStartupSetting("h", QVariantMap{{"a", 1}});
    QCOMPARE(f.settings.getMatrixStartupSetting("h"), (QVariantMap{{"m", 1}}));
    QCOMPARE(f.settings.getStartupSetting("h"), QVariant(QVariantMap{{"a", 1}}));
    QVERIFY(f.environment.traceLines().filter("busy").isEmpty());
}

QTEST_GUILESS_MAIN(TestLayouts)
#include "tst_layouts.moc"
