/*
 * Drives the lists that PluginClientSettings keeps in its settings file: suppressed alarms per
 * station, displayed GPS devices and local database paths with a type. A test usually calls the
 * object, then checks the signals it emitted, the list it answers and what a separate QSettings or
 * a newly made object reads from the file. Where the file's starting text matters, it is written
 * before the object under test is initialised. Other tests replace the store with a recording one,
 * leave it out, or call through a script engine as QML would.
 */
#include "ForeignLock.h"
#include "FrameworkWrapperBase.h"
#include "object/PluginClientSettings.h"
#include "RecordingSettings.h"
#include "TestEnvironment.h"

#include <QDir>
#include <QJSEngine>
#include <QQmlEngine>
#include <QUrl>
#include <QtTest>

// Qt Test runs a slot once for each row that the slot of the same name ending in _data adds. Each
// test builds its own TestEnvironment, so none depends on what another one stored.
class TestRegistries : public QObject
{
    Q_OBJECT

private slots:
    void suppressionKeepsOrderWithoutDuplicates();
    void enableRemovesEveryCopy();
    void cacheFollowsTheLastStation();
    void suppressionOfHandWrittenEntry();
    void gpsListIsASet();
    void gpsNoChangeTouchesNothing();
    void gpsRemovesFirstCopyOnly();
    void localDBDuplicates_data();
    void localDBDuplicates();
    void localDBListIsSortedAndTyped();
    void updateLocalDB_data();
    void updateLocalDB();
    void removeLocalDBSignalsInOrder();
    void oneLifeDatabasesGoAtDeletion();
    void cleanLocalDBPathEmptiesTheRegistry();
    void noStoreFailsResponses();
    void changeHandlerUpdatesUnderTheLock_data();
    void changeHandlerUpdatesUnderTheLock();
    void callerKeysThatNameNoEntryStoreNothing_data();
    void callerKeysThatNameNoEntryStoreNothing();
};

namespace {

// The member order matters: environment is built before settings and destroyed after it, so the
// settings folder is there for as long as the object may write, its destructor included.
struct Fixture
{
    Fixture() { settings.Init(nullptr); }
    TestEnvironment environment;
    PluginClientSettings settings;
};

// Records the settings object's response and list signals in the order they arrive.
class SignalLog : public QObject
{
public:
    // Records from its construction on, so a test creates it after its preparatory calls to keep
    // their signals out. The bool is formatted as a number: an accepted path gives "add 1
    // /data/rec", a refused one "add 0 /data/rec".
    explicit SignalLog(PluginClientSettings& settings)
    {
        connect(&settings, &PluginClientSettings::addLocalDBResp, this,
                [this](bool ok, const QString& path) { entries.append(QString("add %1 %2").arg(ok).arg(path)); });
        connect(&settings, &PluginClientSettings::removeLocalDBResp, this,
                [this](bool ok, const QString& path) { entries.append(QString("remove %1 %2").arg(ok).arg(path)); });
        connect(&settings, &PluginClientSettings::updateLocalDBResp, this,
                [this](bool ok, const QString& from, const QString& to) {
                    // Both paths go into one arg call, which fills its markers in a single pass,
                    // so a percent sign with a digit in the first path is not taken for the marker
                    // of the second.
                    entries.append(QString("update %1 %2 %3").arg(ok).arg(from, to));
                });
        connect(&settings, &PluginClientSettings::localDBListChanged, this, [this] { entries.append("list"); });
    }
    QStringList entries;
};

} // namespace

// The second call brings B, which is already there, and C twice: only one C is appended, after the
// entries stored first. Each call signals once, however many names it brings.
void TestRegistries::suppressionKeepsOrderWithoutDuplicates()
{
    Fixture f;
    QSignalSpy changed(&f.settings, &PluginClientSettings::disableAlarmNotificationListChanged);
    f.settings.disableAlarmNotifications("station", {"A", "B"});
    f.settings.disableAlarmNotifications("station", {"B", "C", "C"});
    QCOMPARE(changed.count(), 2);
    QCOMPARE(f.settings.disableAlarmNotificationList(), (QStringList{"A", "B", "C"}));
    QScopedPointer<QSettings> file(f.environment.openSettingsFile());
    QCOMPARE(file->value("DisableAlarmNotifications/station").toStringList(), (QStringList{"A", "B", "C"}));
}

void TestRegistries::enableRemovesEveryCopy()
{
    Fixture f;
    f.environment.writeSettingsFile("[DisableAlarmNotifications]\nstation=A, B, A, c\n");
    // The fixture's own object was initialised before this text existed, so the test goes on with
    // one made afterwards.
    PluginClientSettings settings;
    settings.Init(nullptr);
    QSignalSpy changed(&settings, &PluginClientSettings::disableAlarmNotificationListChanged);
    // Takes out both copies of A but leaves c, since names are compared with their case: "A, B, A,
    // c" becomes "B, c".
    settings.enableAlarmNotifications("station", {"A", "C"});
    QCOMPARE(settings.disableAlarmNotificationList(), (QStringList{"B", "c"}));
    settings.enableAlarmNotifications("station", {"B", "c"});
    QCOMPARE(settings.disableAlarmNotificationList(), QStringList());
    // Enabling nothing for a station without an entry still signals, which makes the third signal,
    // and still stores an empty entry for it.
    settings.enableAlarmNotifications("never-seen", {});
    QCOMPARE(changed.count(), 3);
    QScopedPointer<QSettings> file(f.environment.openSettingsFile());
    // A list that has become empty keeps its key in the file; the entry is emptied, not removed.
    QVERIFY(file->contains("DisableAlarmNotifications/station"));
    QVERIFY(file->contains("DisableAlarmNotifications/never-seen"));
    QVERIFY(file->value("DisableAlarmNotifications/station").toStringList().isEmpty());
}

// The object answers one list at a time, that of the station last loaded or changed, so the
// expected list switches with each call here.
void TestRegistries::cacheFollowsTheLastStation()
{
    Fixture f;
    f.settings.disableAlarmNotifications("A", {"a1"});
    f.settings.disableAlarmNotifications("B", {"b1", "b2"});
    // Station names are case-sensitive: "a" has no entry, so the list becomes empty instead of
    // showing the one of "A".
    f.settings.getDisableAlarmNotificationList("a");
    QCOMPARE(f.settings.disableAlarmNotificationList(), QStringList());
    f.settings.getDisableAlarmNotificationList("B");
    QCOMPARE(f.settings.property("disableAlarmNotificationList").toStringList(), (QStringList{"b1", "b2"}));
    // The name "zz" is not suppressed, so A's list stays as it was, yet the call moves the
    // answered list from B to A.
    f.settings.enableAlarmNotifications("A", {"zz"});
    QCOMPARE(f.settings.disableAlarmNotificationList(), QStringList{"a1"});
}

// An INI value without a comma is read as a plain string, not a list. It has to count as a list of
// one entry, or adding "second" would lose "single".
void TestRegistries::suppressionOfHandWrittenEntry()
{
    Fixture f;
    f.environment.writeSettingsFile("[DisableAlarmNotifications]\nstation=single\n");
    PluginClientSettings settings;
    settings.Init(nullptr);
    settings.disableAlarmNotifications("station", {"second"});
    QCOMPARE(settings.disableAlarmNotificationList(), (QStringList{"single", "second"}));
}

// Duplicates are dropped both within one call and against the stored list, while "C" and "c" count
// as two devices. The three calls give one signal each.
void TestRegistries::gpsListIsASet()
{
    Fixture f;
    QSignalSpy changed(&f.settings, &PluginClientSettings::gpsDisplayListChanged);
    f.settings.addDisplayGPSes({"A", "B", "A"});
    f.settings.addDisplayGPSes({"B", "C", "c"});
    QCOMPARE(changed.count(), 2);
    QCOMPARE(f.settings.gpsDisplayList(), (QStringList{"A", "B", "C", "c"}));
    f.settings.removeDisplayGPSes({"A", "B", "C", "c"});
    QCOMPARE(changed.count(), 3);
    QCOMPARE(f.settings.gpsDisplayList(), QStringList());

    // A new object reads the emptied list back as empty, so the removal reached the file and not
    // just the first object's memory.
    PluginClientSettings restarted;
    restarted.Init(nullptr);
    QCOMPARE(restarted.gpsDisplayList(), QStringList());
}

void TestRegistries::gpsNoChangeTouchesNothing()
{
    TestEnvironment environment;
    // This store logs the operations called on it, which lets the test tell a call that writes the
    // same list again from one that writes nothing.
    auto store = QSharedPointer<RecordingSettings>::create();
    store->values.insert("GPSDisplayList/GPS", QStringList{"A"});
    PluginClientSettings settings;
    settings.setSettings(store);
    QSignalSpy changed(&settings, &PluginClientSettings::gpsDisplayListChanged);
    settings.addDisplayGPSes({"A"});
    settings.removeDisplayGPSes({"missing"});
    QCOMPARE(changed.count(), 0);
    // Each call only synchronises to read the latest list; nothing is written.
    QCOMPARE(store->operations.count("sync"), 2);
    QCOMPARE(store->operations.filter("setValue").size(), 0);
}

// Unlike enabling alarms, which takes out every copy, one removal here takes out one copy: "A, B,
// A" becomes "B, A". Such duplicates come from a file edited by hand, as adding filters them.
void TestRegistries::gpsRemovesFirstCopyOnly()
{
    Fixture f;
    f.environment.writeSettingsFile("[GPSDisplayList]\nGPS=A, B, A\n");
    PluginClientSettings settings;
    settings.Init(nullptr);
    settings.removeDisplayGPSes({"A"});
    QCOMPARE(settings.gpsDisplayList(), (QStringList{"B", "A"}));
}

void TestRegistries::localDBDuplicates_data()
{
    QTest::addColumn<QString>("registered");
    QTest::addColumn<QString>("added");
    QTest::addColumn<bool>("accepted");
    // A relative path is resolved against the working directory, so the registered path has to be
    // built from the directory the test runs in.
    const QString absolute = QDir::current().absoluteFilePath("recordings/db1");
    QTest::newRow("same path") << "/data/rec" << "/data/rec" << false;
    QTest::newRow("file URL of a registered path") << "/data/rec" << "file:///data/rec" << false;
    // The check is one-sided. The path being added is turned from a file URL into a local path
    // before it is compared, but a registered URL is compared as it stands, so this plain path
    // counts as new.
    QTest::newRow("plain path when only the URL is registered") << "file:///data/rec" << "/data/rec" << true;
    QTest::newRow("relative path of a registered absolute one") << absolute << "recordings/db1" << false;
    QTest::newRow("differs in case") << "/data/rec" << "/data/REC" << true;
}

void TestRegistries::localDBDuplicates()
{
    QFETCH(QString, registered);
    QFETCH(QString, added);
    QFETCH(bool, accepted);
    Fixture f;
    f.settings.addLocalDB(registered);
    SignalLog log(f.settings);
    f.settings.addLocalDB(added, PluginClientSettings::NVR_BACKUP);
    // A refused path gets its response alone; the list signal follows only when the registry has
    // changed.
    const QStringList expected = accepted ? QStringList{QString("add 1 %1").arg(added), "list"}
                                          : QStringList{QString("add 0 %1").arg(added)};
    QCOMPARE(log.entries, expected);
    // An accepted path is listed exactly as it was given. A refused one is absent under its own
    // spelling, except in the row where both spellings are the same.
    QCOMPARE(f.settings.localDBList().contains(added), accepted || added == registered);
}

// The paths are added out of order and come back sorted. An unregistered path answers type 0, the
// same as one added without a type, so the type alone does not tell whether a path is registered.
void TestRegistries::localDBListIsSortedAndTyped()
{
    Fixture f;
    f.settings.addLocalDB("/z/last", PluginClientSettings::NVR_BACKUP);
    f.settings.addLocalDB("/a/first");
    f.settings.addLocalDB("/m/middle", PluginClientSettings::NVR_DISK);
    QCOMPARE(f.settings.localDBList(), (QStringList{"/a/first", "/m/middle", "/z/last"}));
    QCOMPARE(f.settings.localDBType("/z/last"), 1);
    QCOMPARE(f.settings.localDBType("/a/first"), 0);
    QCOMPARE(f.settings.localDBType("/not/registered"), 0);
    // Registering a path only records it; no folder is made on disk.
    QVERIFY(!QFileInfo::exists("/z/last"));
}

// An update needs a registered source and a target that is free or is the source itself. A refused
// one leaves both paths in place.
void TestRegistries::updateLocalDB_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QStringList>("list");
    QTest::newRow("move") << "/db/a" << "/db/c" << true << QStringList{"/db/b", "/db/c"};
    QTest::newRow("retype in place") << "/db/a" << "/db/a" << true << QStringList{"/db/a", "/db/b"};
    QTest::newRow("onto another registered path") << "/db/a" << "/db/b" << false << QStringList{"/db/a", "/db/b"};
    QTest::newRow("unregistered") << "/db/x" << "/db/y" << false << QStringList{"/db/a", "/db/b"};
}

void TestRegistries::updateLocalDB()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(bool, accepted);
    Fixture f;
    f.settings.addLocalDB("/db/a");
    f.settings.addLocalDB("/db/b");
    SignalLog log(f.settings);
    f.settings.updateLocalDB(from, to, PluginClientSettings::NVR_BACKUP);
    const QString response = QString("update %1 %2 %3").arg(accepted).arg(from, to);
    const QStringList expected = accepted ? QStringList{response, "list"} : QStringList{response};
    QCOMPARE(log.entries, expected);
    QTEST(f.settings.localDBList(), "list");
    // Both paths were added with the default type 0, so reading 1 shows that the update stored the
    // new type, in the row that keeps the path too.
    if (accepted)
        QCOMPARE(f.settings.localDBType(to), 1);
}

// The case-sensitive miss answers 0 and sends no list signal. The hit sends its response first and
// the list signal after it.
void TestRegistries::removeLocalDBSignalsInOrder()
{
    Fixture f;
    f.settings.addLocalDB("/db/a");
    SignalLog log(f.settings);
    f.settings.removeLocalDB("/db/A");
    f.settings.removeLocalDB("/db/a");
    QCOMPARE(log.entries, (QStringList{"remove 0 /db/A", "remove 1 /db/a", "list"}));
    QVERIFY(f.settings.localDBList().isEmpty());
}

void TestRegistries::oneLifeDatabasesGoAtDeletion()
{
    TestEnvironment environment;
    QStringList responses;
    {
        PluginClientSettings settings;
        settings.Init(nullptr);
        settings.addLocalDB("/db/kept");
        settings.addLocalDB("/db/already");
        // This path is already registered as a lasting one. Adding it for one life marks it all
        // the same, so the removal below takes it out together with "/db/once".
        settings.addOneLifeLocalDB("/db/already");
        settings.addOneLifeLocalDB("/db/once", PluginClientSettings::NVR_BACKUP);
        QCOMPARE(settings.localDBList(), (QStringList{"/db/already", "/db/kept", "/db/once"}));
        settings.removeOneLifeLocalDB();
        QCOMPARE(settings.localDBList(), QStringList{"/db/kept"});
        // Connected only after the explicit removal, so the log holds just what deletion sends.
        // The log is declared outside the block because it must outlive the object that still
        // signals while it is destroyed.
        QObject::connect(&settings, &PluginClientSettings::removeLocalDBResp,
                         [&responses](bool ok, const QString& path) { responses.append(QString("%1 %2").arg(ok).arg(path)); });
    }
    // The explicit removal does not forget which paths were for one life, so deletion tries both
    // again and, finding them gone, answers 0 for each.
    QCOMPARE(responses, (QStringList{"0 /db/already", "0 /db/once"}));
    PluginClientSettings restarted;
    restarted.Init(nullptr);
    QCOMPARE(restarted.localDBList(), QStringList{"/db/kept"});
}

void TestRegistries::cleanLocalDBPathEmptiesTheRegistry()
{
    // Answering true here makes the settings object use the "StandalonePlayer" file. The wrapper
    // is declared before the settings object and so outlives it.
    class StandaloneWrapper : public FrameworkWrapperBase
    {
    public:
        bool IsStandalonePlayer(void*) override { return true; }
    } wrapper;
    TestEnvironment environment;
    {
        QScopedPointer<QSettings> file(environment.openSettingsFile("StandalonePlayer"));
        file->setValue("LocalDB/LocalDBPath", QVariantMap{{"/db/old", 0}});
    }
    PluginClientSettings settings;
    // Initialising as the standalone player empties the registry, so "/db/old" from the earlier
    // run is gone while the key itself stays in the file.
    settings.InitialPluginBase(nullptr, nullptr, &wrapper);
    QVERIFY(settings.localDBList().isEmpty());
    QScopedPointer<QSettings> file(environment.openSettingsFile("StandalonePlayer"));
    QVERIFY(file->contains("LocalDB/LocalDBPath"));
    settings.addLocalDB("/db/new");
    QCOMPARE(settings.localDBList(), QStringList{"/db/new"});
}

// With neither Init nor setSettings called there is no store. Each database call still answers,
// with 0, so a caller waiting for a response gets one; the GPS and alarm calls have no response
// signal and stay silent.
void TestRegistries::noStoreFailsResponses()
{
    TestEnvironment environment;
    PluginClientSettings settings;
    SignalLog log(settings);
    QSignalSpy gps(&settings, &PluginClientSettings::gpsDisplayListChanged);
    QSignalSpy suppression(&settings, &PluginClientSettings::disableAlarmNotificationListChanged);
    settings.addLocalDB("/db/a");
    settings.addOneLifeLocalDB("/db/b");
    settings.updateLocalDB("/db/a", "/db/c", PluginClientSettings::NVR_DISK);
    settings.removeLocalDB("/db/a");
    settings.addDisplayGPSes({"g"});
    settings.disableAlarmNotifications("s", {"a"});
    QVERIFY(settings.localDBList().isEmpty());
    QVERIFY(settings.gpsDisplayList().isEmpty());
    QCOMPARE(log.entries, (QStringList{"add 0 /db/a", "add 0 /db/b", "update 0 /db/a /db/c", "remove 0 /db/a"}));
    QCOMPARE(gps.count() + suppression.count(), 0);
    QVERIFY(environment.traceLines().contains("ClientSettings 2 QSettings object is invalid."));
}

void TestRegistries::changeHandlerUpdatesUnderTheLock_data()
{
    QTest::addColumn<QString>("signal");
    QTest::newRow("gpsDisplayListChanged") << "gpsDisplayListChanged";
    QTest::newRow("addLocalDBResp") << "addLocalDBResp";
}

void TestRegistries::changeHandlerUpdatesUnderTheLock()
{
    QFETCH(QString, signal);
    Fixture f;
    const QString lockFile = f.environment.settingsFilePath() + ".update-lock";
    // A QML handler of a signal emitted while the update holds the lock starts another update of the same
    // file: it shares the lock, where taking it anew would wait on itself until the limit and be refused.
    int handled = 0;
    bool lockedInHandler = false;
    // Only the first signal starts the nested update; later ones return at once. The lock is
    // looked at before that update begins, so finding it taken shows that the outer update holds
    // it.
    const auto nest = [&](auto update) {
        if (handled++ > 0)
            return;
        lockedInHandler = ForeignLock::isTaken(lockFile);
        update();
    };
    if (signal == "gpsDisplayListChanged") {
        connect(&f.settings, &PluginClientSettings::gpsDisplayListChanged, &f.settings,
                [&] { nest([&] { f.settings.addLocalDB("/db/nested"); }); });
        f.settings.addDisplayGPSes({"outer"});
    } else {
        connect(&f.settings, &PluginClientSettings::addLocalDBResp, &f.settings,
                [&] { nest([&] { f.settings.addDisplayGPSes({"nested"}); }); });
        f.settings.addLocalDB("/db/outer");
    }
    QVERIFY(handled > 0);
    QVERIFY(lockedInHandler);
    // The nested update must not release the shared lock for good or leave it behind: once the
    // outer call has returned, it is free.
    QVERIFY(!ForeignLock::isTaken(lockFile));
    QScopedPointer<QSettings> file(f.environment.openSettingsFile());
    // In either row one list is filled by the outer update and the other by the nested one, so a
    // size of 1 for both shows that neither overwrote the other.
    QCOMPARE(file->value("GPSDisplayList/GPS").toStringList().size(), 1);
    QCOMPARE(file->value("LocalDB/LocalDBPath").toMap().size(), 1);
    QVERIFY(f.environment.traceLines().filter("cannot be locked").isEmpty());
}

void TestRegistries::callerKeysThatNameNoEntryStoreNothing_data()
{
    QTest::addColumn<QString>("call");
    // Qt reads "/" as the whole group and "a/b" or "a\\b" as a group of its own; an empty key names nothing.
    for (const char* station : {"", "/", "a/b", "a\\\\b"}) {
        // The backslash is escaped twice: the script text holds two of them, which JavaScript
        // reads as one, so the station name that arrives is a, one backslash, b.
        for (const char* operation : {"disable", "enable"}) {
            QTest::newRow(QByteArray(operation) + " for station '" + station + "'")
                << QString("clientSettings.%1AlarmNotifications('%2', ['A'])").arg(operation, station);
        }
        QTest::newRow(QByteArray("load of station '") + station + "'")
            << QString("clientSettings.getDisableAlarmNotificationList('%1')").arg(station);
    }
    QTest::newRow("startup setting of an empty host") << "clientSettings.setStartupSetting('', { n: 1 })";
    QTest::newRow("matrix startup setting of an empty host") << "clientSettings.setMatrixStartupSetting('', { n: 1 })";
    QTest::newRow("joystick setting of an empty model") << "clientSettings.setJoystickSetting('', { n: 1 })";
}

void TestRegistries::callerKeysThatNameNoEntryStoreNothing()
{
    QFETCH(QString, call);
    Fixture f;
    // Stores and loads a valid station first, so there is a file and an answered list that a
    // refused call could damage.
    f.settings.disableAlarmNotifications("st", {"A", "B"});
    f.settings.getDisableAlarmNotificationList("st");
    QFile file(f.environment.settingsFilePath());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();
    QSignalSpy listChanged(&f.settings, &PluginClientSettings::disableAlarmNotificationListChanged);
    QSignalSpy startupChanged(&f.settings, &PluginClientSettings::startupSettingChanged);
    QSignalSpy matrixChanged(&f.settings, &PluginClientSettings::matrixStartupSettingChanged);
    QSignalSpy joystickChanged(&f.settings, &PluginClientSettings::joystickSettingChanged);
    // An engine takes ownership of a parentless object handed to newQObject and may delete it when
    // collecting garbage. This one is a member of the fixture, so ownership has to stay with C++.
    QQmlEngine::setObjectOwnership(&f.settings, QQmlEngine::CppOwnership);
    QJSEngine engine;
    engine.globalObject().setProperty("clientSettings", engine.newQObject(&f.settings));
    // The refusal does not reach the script as an exception; it shows only in the trace.
    QVERIFY(!engine.evaluate(call).isError());

    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), before);
    QCOMPARE(listChanged.count() + startupChanged.count() + matrixChanged.count() + joystickChanged.count(), 0);
    // The list of "st" stays the answered one, even in the rows that try to load a station by an
    // unusable name.
    QCOMPARE(f.settings.disableAlarmNotificationList(), (QStringList{"A", "B"}));
    // Each row leaves exactly one such line, including those that only load a list.
    QCOMPARE(f.environment.traceLines().filter("Change not stored").size(), 1);
}

QTEST_GUILESS_MAIN(TestRegistries)
#include "tst_registries.moc"
