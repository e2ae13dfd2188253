#include "defaults/DefaultClientSettings.h"
#include "FileSizeLimit.h"
#include "ForeignLock.h"
#include "object/PluginClientSettings.h"
#include "object/PluginClientSettings_Recipes.h"
#include "store/IniFormat.h"
#include "store/Settings.h"
#include "store/StoreUpdateLock.h"
#include "TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJSEngine>
#include <QLockFile>
#include <QProcess>
#include <QQmlEngine>

#include <optional>
#include <QtTest>

class TestSettingsStore : public QObject
{
    Q_OBJECT

private slots:
    void valueIsVisibleBeforeSync();
    void groupsNestAndClose();
    void syncInsideGroupsKeepsThemOpen_data();
    void syncInsideGroupsKeepsThemOpen();
    void missingKeyAnswersTheDefault();
    void arraySizeIsWrittenAtTheNextSync();
    void removalsWriteWhatTheyFind_data();
    void removalsWriteWhatTheyFind();
    void unwritableFileIsTraced();
    void writeCutShortKeepsThePreviousFile();
    void failedWriteDoesNotHideTheNextCutShortOne_data();
    void failedWriteDoesNotHideTheNextCutShortOne();
    void wholeWriteAtTheFileSizeLimitIsKept();
    void writeThroughALinkIsCheckedAtItsTarget_data();
    void writeThroughALinkIsCheckedAtItsTarget();
    void unwrittenWholeValueKeepsOtherClientsEntries_data();
    void unwrittenWholeValueKeepsOtherClientsEntries();
    void unwrittenUpdateIsMadeOnWhatOthersStored_data();
    void unwrittenUpdateIsMadeOnWhatOthersStored();
    void unwrittenWholeValueWaitsForTheLock_data();
    void unwrittenWholeValueWaitsForTheLock();
    void syncTakesInEachFileChangedSinceTheLastRead_data();
    void syncTakesInEachFileChangedSinceTheLastRead();
    void otherClientsRewriteOfTheSameSizeAndTimeIsKept_data();
    void otherClientsRewriteOfTheSameSizeAndTimeIsKept();
    void storeThatFoundItsFileDoesNotMakeItsFolderAgain();
    void qtLockThisProcessLeftStallsNobody();
    void repeatedReadsFollowEveryChangeOfQtsAnswer_data();
    void repeatedReadsFollowEveryChangeOfQtsAnswer();
    void syncAfterTheFolderCameBackReadsTheFile_data();
    void syncAfterTheFolderCameBackReadsTheFile();
    void updateAfterAnotherClientEmptiedTheFile_data();
    void updateAfterAnotherClientEmptiedTheFile();
};

namespace {

const QString kOrganisation = QStringLiteral("NORVANE Inc/HELM/Client/HELM2");
const QString kApplication = QStringLiteral("Quillmarsh");

Settings* openStore()
{
    return new Settings(QSettings::IniFormat, QSettings::SystemScope, kOrganisation, kApplication);
}

QByteArray contentOf(const QString& fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QVariantMap largeMap()
{
    QVariantMap map;
    for (int i = 0; i < 400; ++i)
        map.insert(QString("host-%1").arg(i), QVariantMap{{"layout", QString(40, QLatin1Char('l'))}});
    return map;
}

// The entries of a whole stored value: a map's keys, a list's elements.
QStringList entriesOf(const QVariant& stored)
{
    return stored.userType() == QMetaType::QVariantMap ? stored.toMap().keys() : stored.toStringList();
}

// What the settings file holds on disk: a QSettings of this process would share the store's pending changes.
QVariant storedValue(const TestEnvironment& environment, const QString& key)
{
    return environment.storedValue(key);
}

QProcess* startOtherClient(const TestEnvironment& environment, const QString& script)
{
    auto* host = new QProcess;
    host->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    host->start(PLUGINHOST_PATH, {"--settings-dir", environment.path(), "eval", script});
    return host;
}

// Another client's file as it leaves it; no text: the file is removed.
void putFile(const QString& fileName, const QByteArray& text)
{
    if (text.isEmpty()) {
        QFile::remove(fileName);
        return;
    }
    QDir().mkpath(QFileInfo(fileName).absolutePath());
    QFile file(fileName);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(text), qint64(text.size()));
}

const QByteArray kThreeSections("[General]\nfisheyeQuickMoveDelta=3\n\n[LastLogin]\nUser=operator\n\n[Talk]\nMicVolume=7\n");

} // namespace

void TestSettingsStore::valueIsVisibleBeforeSync()
{
    TestEnvironment environment;
    QScopedPointer<Settings> store(openStore());
    store->setValue("ExportPath", "/exports");
    QCOMPARE(store->value("ExportPath").toString(), QString("/exports"));
    QVERIFY(!QFile::exists(environment.settingsFilePath()));
    store->sync();
    QScopedPointer<QSettings> file(environment.openSettingsFile());
    QCOMPARE(file->value("ExportPath").toString(), QString("/exports"));
}

void TestSettingsStore::groupsNestAndClose()
{
    TestEnvironment environment;
    QScopedPointer<Settings> store(openStore());
    store->beginGroup("LastLogin");
    store->setValue("IP", "10.0.0.1");
    store->endGroup();
    store->setValue("Top", 1);
    store->sync();
    QScopedPointer<QSettings> file(environment.openSettingsFile());
    QCOMPARE(file->value("LastLogin/IP").toString(), QString("10.0.0.1"));
    QCOMPARE(file->value("Top").toInt(), 1);
    QVERIFY(!file->contains("LastLogin/Top"));
}

void TestSettingsStore::syncInsideGroupsKeepsThemOpen_data()
{
    QTest::addColumn<QStringList>("groups");
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QString>("prefixAfterOneEnd");
    QTest::newRow("one group") << QStringList{"LastLogin"} << "LastLogin/" << "";
    QTest::newRow("nested") << QStringList{"Outer", "Inner"} << "Outer/Inner/" << "Outer/";
    QTest::newRow("two levels in one name") << QStringList{"Outer/Inner"} << "Outer/Inner/" << "";
    QTest::newRow("an empty name inside") << QStringList{"Outer", ""} << "Outer/" << "Outer/";
}

void TestSettingsStore::syncInsideGroupsKeepsThemOpen()
{
    QFETCH(QStringList, groups);
    QFETCH(QString, prefix);
    QFETCH(QString, prefixAfterOneEnd);
    TestEnvironment environment;
    QScopedPointer<Settings> store(openStore());
    for (const QString& group : groups)
        store->beginGroup(group);
    store->setValue("Before", 1);
    store->sync();
    store->setValue("After", 2);
    store->endGroup();
    store->setValue("Outside", 3);
    for (int i = 1; i < groups.size(); ++i)
        store->endGroup();
    store->sync();
    QScopedPointer<QSettings> file(environment.openSettingsFile());
    QCOMPARE(file->value(prefix + "Before").toInt(), 1);
    QCOMPARE(file->value(prefix + "After").toInt(), 2);
    QCOMPARE(file->value(prefixAfterOneEnd + "Outside").toInt(), 3);
}

// Qt stores an array's size itself, past the store's own record of changes; a sync with nothing else to write
// must still write it.
void TestSettingsStore::arraySizeIsWrittenAtTheNextSync()
{
    TestEnvironment environment;
    QScopedPointer<Settings> store(openStore());
    store->beginWriteArray("Cameras", 3);
    store->endArray();
    store->sync();
    QVERIFY(contentOf(environment.settingsFilePath()).contains("[Cameras]\nsize=3\n"));
}

void TestSettingsStore::missingKeyAnswersTheDefault()
{
    TestEnvironment environment;
    QScopedPointer<Settings> store(openStore());
    QVERIFY(!store->value("Missing").isValid());
    QCOMPARE(store->value("Missing", 42), QVariant(42));
}

void TestSettingsStore::removalsWriteWhatTheyFind_data()
{
    QTest::addColumn<QString>("removed");
    QTest::addColumn<QStringList>("kept");
    QTest::newRow("key that is not there") << "Talk/Absent" << QStringList{"Sound/Mute", "Talk/MicVolume"};
    QTest::newRow("group that is not there") << "Absent" << QStringList{"Sound/Mute", "Talk/MicVolume"};
    QTest::newRow("stored key") << "Talk/MicVolume" << QStringList{"Sound/Mute"};
    QTest::newRow("stored group") << "Sound" << QStringList{"Talk/MicVolume"};
}

// A removal that finds nothing leaves Qt nothing to write; the sync after it is no failed write.
void TestSettingsStore::removalsWriteWhatTheyFind()
{
    QFETCH(QString, removed);
    QFETCH(QStringList, kept);
    TestEnvironment environment;
    environment.writeSettingsFile("[Talk]\nMicVolume=30\n[Sound]\nMute=true\n");
    QScopedPointer<Settings> store(openStore());
    store->remove(removed);
    store->sync();
    QCOMPARE(store->writeProblem(), QString());
    QScopedPointer<QSettings> file(environment.openSettingsFile());
    QCOMPARE(file->allKeys(), kept);
}

void TestSettingsStore::unwritableFileIsTraced()
{
    TestEnvironment environment;
    // A file where the settings folder should be: nothing can be written below it, not even by root.
    QDir(environment.clientFolder()).removeRecursively();
    QFile blocker(environment.clientFolder());
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    QScopedPointer<Settings> store(openStore());
    store->setValue("ExportPath", "/exports");
    store->sync();
    QCOMPARE(store->value("ExportPath").toString(), QString("/exports"));
    const QStringList lines = environment.traceLines();
    QCOMPARE(lines.size(), 1);
    QVERIFY2(lines.first().startsWith("ClientSettings 2 SettingsFile, settings file ("), qPrintable(lines.first()));
    QVERIFY(lines.first().contains(environment.settingsFilePath()));
}

void TestSettingsStore::writeCutShortKeepsThePreviousFile()
{
    TestEnvironment environment;
    environment.writeSettingsFile("[General]\nfisheyeQuickMoveDelta=3\nshowCamName=false\n");
    QScopedPointer<Settings> store(openStore());
    QCOMPARE(store->value("showCamName").toString(), QString("false"));

    {
        const FileSizeLimit limit(4096);
        store->setValue("Bookmark", QString(20000, QLatin1Char('b')));
        store->sync();
    }

    QFile file(environment.settingsFilePath());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("[General]\nfisheyeQuickMoveDelta=3\nshowCamName=false\n"));
    file.close();
    QCOMPARE(store->value("Bookmark").toString().size(), 20000);
    QCOMPARE(environment.traceLines().filter("cannot be written: File too large").size(), 1);

    // With room again, the next sync writes what the cut-short one could not.
    store->sync();
    QScopedPointer<QSettings> written(environment.openSettingsFile());
    QCOMPARE(written->value("Bookmark").toString().size(), 20000);
    QCOMPARE(written->value("fisheyeQuickMoveDelta").toInt(), 3);
}

void TestSettingsStore::failedWriteDoesNotHideTheNextCutShortOne_data()
{
    QTest::addColumn<QString>("firstFailure");
    QTest::newRow("a file in the folder's place for a while") << "folder";
    QTest::newRow("a full disk") << "full disk";
}

void TestSettingsStore::failedWriteDoesNotHideTheNextCutShortOne()
{
    QFETCH(QString, firstFailure);
    TestEnvironment environment;
    environment.writeSettingsFile(kThreeSections);
    QScopedPointer<Settings> store(openStore());
    QCOMPARE(store->value("Talk/MicVolume").toInt(), 7);

    // One write fails, then the folder is back...
    const QString folder = environment.clientFolder();
    if (firstFailure == "folder") {
        QVERIFY(QDir().rename(folder, folder + ".away"));
        QFile blocker(folder);
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        store->setValue("ExportPath", "/exports");
        store->sync();
        QVERIFY(QFile::remove(folder));
        QVERIFY(QDir().rename(folder + ".away", folder));
    } else {
        const FileSizeLimit limit(0);
        store->setValue("ExportPath", "/exports");
        store->sync();
    }
    QVERIFY2(store->writeProblem().startsWith(environment.settingsFilePath() + " cannot be written: "),
             qPrintable(store->writeProblem()));
    QCOMPARE(contentOf(environment.settingsFilePath()), kThreeSections);

    // ...and the next write, of a large map, is cut inside it.
    {
        const FileSizeLimit limit(8192);
        store->setValue("StartUp", largeMap());
        store->sync();
    }
    QCOMPARE(contentOf(environment.settingsFilePath()), kThreeSections);
    QVERIFY2(store->writeProblem().contains("cannot be written: File too large"),
             qPrintable(store->writeProblem()));

    store->sync();
    QCOMPARE(store->writeProblem(), QString());
    QScopedPointer<QSettings> written(environment.openSettingsFile());
    QCOMPARE(written->value("StartUp").toMap().size(), 400);
    QCOMPARE(written->value("ExportPath").toString(), QString("/exports"));
    QCOMPARE(written->value("LastLogin/User").toString(), QString("operator"));
    QCOMPARE(written->value("Talk/MicVolume").toInt(), 7);
}

void TestSettingsStore::wholeWriteAtTheFileSizeLimitIsKept()
{
    TestEnvironment environment;
    // Keys of the fallback file are not the settings file's: counted with them, a whole write would look cut short.
    QFile fallback(environment.clientFolder() + ".ini");
    QVERIFY(fallback.open(QIODevice::WriteOnly));
    for (int i = 0; i < 50; ++i)
        fallback.write("fallback" + QByteArray::number(i) + "=1\n");
    fallback.close();
    // Larger than Qt's own lock file, which is written under the same limit.
    environment.writeSettingsFile("[General]\nExportPath=" + QByteArray(4000, 'e') + "\n");
    QScopedPointer<Settings> store(openStore());
    store->setValue("Bookmark", "first");
    store->sync();
    const qint64 size = QFileInfo(environment.settingsFilePath()).size();
    {
        // Exactly as large as the file: the write may have been cut, so it is read back.
        const FileSizeLimit limit{rlim_t(size)};
        store->setValue("Bookmark", "after");
        store->sync();
    }
    QCOMPARE(store->writeProblem(), QString());
    QScopedPointer<QSettings> written(environment.openSettingsFile());
    QCOMPARE(written->value("Bookmark").toString(), QString("after"));
}



void TestSettingsStore::writeThroughALinkIsCheckedAtItsTarget_data()
{
    QTest::addColumn<QString>("application");
    QTest::addColumn<bool>("relative");
    for (const QString& application : {QString("Quillmarsh"), QString("Default")}) {
        QTest::newRow(qPrintable(application + ", absolute link")) << application << false;
        QTest::newRow(qPrintable(application + ", relative link")) << application << true;
    }
}

void TestSettingsStore::writeThroughALinkIsCheckedAtItsTarget()
{
    QFETCH(QString, application);
    QFETCH(bool, relative);
    TestEnvironment environment;
    // A user who keeps the file elsewhere and links it in: Qt writes the link's target and keeps the link.
    const QString fileName = environment.settingsFilePath(application);
    const QString target = environment.path() + "/elsewhere/" + application + ".ini";
    QVERIFY(QDir().mkpath(QFileInfo(target).absolutePath()));
    QFile file(target);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(kThreeSections);
    file.close();
    QVERIFY(QFile::link(relative ? QDir(environment.clientFolder()).relativeFilePath(target) : target, fileName));
    const auto writeLargeMap = [&application] {
        if (application == "Default") {
            DefaultClientSettings defaults;
            defaults.setValue("StartUp", largeMap());
            return defaults.writeLocked([] { return true; }, 0) == SettingsFile::Outcome::Written;
        }
        QScopedPointer<Settings> store(openStore());
        store->setValue("StartUp", largeMap());
        store->sync();
        return store->writeProblem().isEmpty();
    };

    {
        const FileSizeLimit limit(8192);
        QVERIFY(!writeLargeMap());
    }
    QVERIFY(QFileInfo(fileName).isSymLink());
    // The defaults provider has added the installed values with a whole write of its own before.
    const QByteArray kept = contentOf(target);
    QVERIFY2(kept.endsWith("\n[Talk]\nMicVolume=7\n") && kept.contains("\n[LastLogin]\nUser=operator\n") &&
                 !kept.contains("StartUp"),
             kept.constData());
    QVERIFY(!QFileInfo::exists(fileName + ".previous"));
    QVERIFY(!QFileInfo::exists(target + ".previous"));

    QVERIFY(writeLargeMap());
    QVERIFY(QFileInfo(fileName).isSymLink());
    const QSettings written(target, QSettings::IniFormat);
    QCOMPARE(written.value("StartUp").toMap().size(), 400);
    QCOMPARE(written.value("Talk/MicVolume").toInt(), 7);
}

void TestSettingsStore::unwrittenWholeValueKeepsOtherClientsEntries_data()
{
    QTest::addColumn<bool>("folderReplaced");
    // Qt believes a write the limit cut short complete; one into a folder that is gone it keeps pending.
    QTest::newRow("file-size limit") << false;
    QTest::newRow("folder replaced by a file after the read") << true;
}

void TestSettingsStore::unwrittenWholeValueKeepsOtherClientsEntries()
{
    QFETCH(bool, folderReplaced);
    TestEnvironment environment;
    QScopedPointer<Settings> store(openStore());
    store->setValue("LocalDB/LocalDBPath", QVariantMap{{"/a0", 1}});
    store->setValue("Bookmark", QString(2000, QLatin1Char('b')));
    store->sync();
    const QString folder = environment.clientFolder();
    {
        // An update the full disk cuts short: its whole map stays pending in this client.
        std::optional<FileSizeLimit> limit;
        if (!folderReplaced)
            limit.emplace(1024);
        const StoreUpdateLock update(*store);
        QVariantMap map = store->value("LocalDB/LocalDBPath").toMap();
        map.insert("/a1", 1);
        if (folderReplaced) {
            QVERIFY(QDir().rename(folder, folder + ".away"));
            QFile blocker(folder);
            QVERIFY(blocker.open(QIODevice::WriteOnly));
        }
        store->setValue("LocalDB/LocalDBPath", map);
        store->sync();
    }
    QVERIFY(!store->writeProblem().isEmpty());
    if (folderReplaced) {
        QVERIFY(QFile::remove(folder));
        QVERIFY(QDir().rename(folder + ".away", folder));
    }
    // With room again another client adds its entry, then this one writes what it kept.
    QProcess other;
    other.start(PLUGINHOST_PATH, {"--settings-dir", environment.path(), "eval", "clientSettings.addLocalDB('/b')"});
    QVERIFY(other.waitForFinished(30000));
    store->sync();
    QCOMPARE(store->writeProblem(), QString());
    store.reset();
    QScopedPointer<QSettings> file(environment.openSettingsFile());
    QVERIFY(file->value("LocalDB/LocalDBPath").toMap().contains("/a1"));
    QVERIFY(file->value("LocalDB/LocalDBPath").toMap().contains("/b"));
}

void TestSettingsStore::unwrittenUpdateIsMadeOnWhatOthersStored_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("failedUpdate");
    QTest::addColumn<QString>("othersUpdate");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QStringList>("expected");
    const QStringList withMine{"/mine", "/second", "/third"};
    QTest::newRow("local databases") << "" << "clientSettings.addLocalDB('/mine')" << "clientSettings.addLocalDB('%1')"
                                     << "LocalDB/LocalDBPath" << withMine;
    QTest::newRow("startup settings") << "" << "clientSettings.setStartupSetting('/mine', { n: 1 })"
                                      << "clientSettings.setStartupSetting('%1', { n: 1 })" << "StartUp" << withMine;
    QTest::newRow("suppressed alarms of a station")
        << "" << "clientSettings.disableAlarmNotifications('station-7', ['/mine'])"
        << "clientSettings.disableAlarmNotifications('station-7', ['%1'])" << "DisableAlarmNotifications/station-7"
        << withMine;
    QTest::newRow("GPS devices") << "" << "clientSettings.addDisplayGPSes(['/mine'])"
                                 << "clientSettings.addDisplayGPSes(['%1'])" << "GPSDisplayList/GPS" << withMine;
    QTest::newRow("a local database removed")
        << "clientSettings.addLocalDB('/gone'); clientSettings.addLocalDB('/kept')"
        << "clientSettings.removeLocalDB('/gone')" << "clientSettings.addLocalDB('%1')" << "LocalDB/LocalDBPath"
        << QStringList{"/kept", "/second", "/third"};
    QTest::newRow("alarms enabled again")
        << "clientSettings.disableAlarmNotifications('station-7', ['/gone', '/kept'])"
        << "clientSettings.enableAlarmNotifications('station-7', ['/gone'])"
        << "clientSettings.disableAlarmNotifications('station-7', ['%1'])" << "DisableAlarmNotifications/station-7"
        << QStringList{"/kept", "/second", "/third"};
}

void TestSettingsStore::unwrittenUpdateIsMadeOnWhatOthersStored()
{
    QFETCH(QString, before);
    QFETCH(QString, failedUpdate);
    QFETCH(QString, othersUpdate);
    QFETCH(QString, key);
    QFETCH(QStringList, expected);
    TestEnvironment environment;
    environment.writeSettingsFile("Bookmark=" + QByteArray(2000, 'b') + "\n");
    QScopedPointer<PluginClientSettings> settings(new PluginClientSettings);
    settings->Init(nullptr);
    QQmlEngine::setObjectOwnership(settings.data(), QQmlEngine::CppOwnership);
    QJSEngine engine;
    engine.globalObject().setProperty("clientSettings", engine.newQObject(settings.data()));
    QVERIFY(!engine.evaluate(before).isError());
    const QStringList entriesBefore = entriesOf(storedValue(environment, key));
    {
        const FileSizeLimit limit(1024);
        QVERIFY(!engine.evaluate(failedUpdate).isError());
    }
    QCOMPARE(entriesOf(storedValue(environment, key)), entriesBefore);
    // Two other clients at once, with room, each add an entry; then this one writes what it kept, as it goes.
    QScopedPointer<QProcess> second(startOtherClient(environment, othersUpdate.arg("/second")));
    QScopedPointer<QProcess> third(startOtherClient(environment, othersUpdate.arg("/third")));
    QVERIFY(second->waitForFinished(30000));
    QVERIFY(third->waitForFinished(30000));
    QCOMPARE(second->exitCode(), 0);
    QCOMPARE(third->exitCode(), 0);
    settings.reset();
    QScopedPointer<QSettings> file(environment.openSettingsFile());
    QStringList entries = entriesOf(file->value(key));
    entries.sort();
    QCOMPARE(entries, expected);
    QCOMPARE(file->value("Bookmark").toString().size(), 2000);
}

void TestSettingsStore::unwrittenWholeValueWaitsForTheLock_data()
{
    QTest::addColumn<bool>("hungUntilTheStoreGoes");
    QTest::newRow("lock free again") << false;
    QTest::newRow("lock held until the store goes") << true;
}

void TestSettingsStore::unwrittenWholeValueWaitsForTheLock()
{
    QFETCH(bool, hungUntilTheStoreGoes);
    TestEnvironment environment;
    QScopedPointer<Settings> store(openStore());
    store->setValue("LocalDB/LocalDBPath", QVariantMap{{"/a0", 1}});
    store->setValue("Bookmark", QString(2000, QLatin1Char('b')));
    store->sync();
    {
        const FileSizeLimit limit(1024);
        const StoreUpdateLock update(*store);
        store->setValue("LocalDB/LocalDBPath", QVariantMap{{"/a0", 1}, {"/a1", 1}});
        store->sync();
    }
    QProcess other;
    other.start(PLUGINHOST_PATH, {"--settings-dir", environment.path(), "eval", "clientSettings.addLocalDB('/b')"});
    QVERIFY(other.waitForFinished(30000));
    const auto storedEntries = [&environment] { return entriesOf(storedValue(environment, "LocalDB/LocalDBPath")); };
    {
        // A client hung with the lock: the map cannot be made again on the stored one, and nothing is written.
        const ForeignLock hung(environment.settingsFilePath() + ".update-lock");
        QVERIFY(hung.held());
        store->setValue("Talk/MicVolume", 9);
        store->sync();
        QVERIFY2(store->writeProblem().endsWith("cannot be written: its lock cannot be had: another client held it for "
                                                "longer than 10000 ms"),
                 qPrintable(store->writeProblem()));
        QCOMPARE(storedEntries(), (QStringList{"/a0", "/b"}));
        // Going with the lock still held, the store writes nothing: every byte is written under the lock.
        if (hungUntilTheStoreGoes)
            store.reset();
    }
    // The value set while the lock was held elsewhere is never made; the map the disk could not take is made
    // on the file as it is once the lock is free again.
    if (store) {
        store->sync();
        QCOMPARE(store->writeProblem(), QString());
        QCOMPARE(storedEntries(), (QStringList{"/a0", "/a1", "/b"}));
    } else {
        QCOMPARE(storedEntries(), (QStringList{"/a0", "/b"}));
    }
    QVERIFY(!storedValue(environment, "Talk/MicVolume").isValid());
}

void TestSettingsStore::syncTakesInEachFileChangedSinceTheLastRead_data()
{
    // Qt reads the application's file and, for what it lacks, the organisation's; the text of the changed file
    // before and after the change, none where it is absent.
    QTest::addColumn<bool>("organisation");
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("after");
    const QByteArray seven("[Talk]\nMicVolume=7\n");
    const QByteArray twelve("[Talk]\nMicVolume=12\n");
    QTest::newRow("application's file rewritten") << false << seven << twelve;
    QTest::newRow("application's file removed") << false << seven << QByteArray();
    QTest::newRow("application's file made") << false << QByteArray() << twelve;
    QTest::newRow("organisation's file made") << true << QByteArray() << twelve;
    QTest::newRow("organisation's file rewritten") << true << seven << twelve;
    QTest::newRow("organisation's file removed") << true << seven << QByteArray();
}

void TestSettingsStore::syncTakesInEachFileChangedSinceTheLastRead()
{
    QFETCH(bool, organisation);
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);
    TestEnvironment environment;
    const QString changed = organisation ? environment.clientFolder() + QStringLiteral(".ini")
                                         : environment.settingsFilePath();
    if (organisation)
        environment.writeSettingsFile("[LastLogin]\nUser=operator\n");
    putFile(changed, before);
    QScopedPointer<Settings> store(openStore());
    // A sync that finds nothing changed leaves the next one to see what did.
    store->sync();
    QCOMPARE(store->value("Talk/MicVolume").isValid(), !before.isEmpty());
    putFile(changed, after);
    store->sync();
    QCOMPARE(store->value("Talk/MicVolume"), after.isEmpty() ? QVariant() : QVariant("12"));
}

void TestSettingsStore::otherClientsRewriteOfTheSameSizeAndTimeIsKept_data()
{
    QTest::addColumn<bool>("wholeValue");
    QTest::newRow("plain value") << false;
    QTest::newRow("whole map through an update") << true;
}

void TestSettingsStore::otherClientsRewriteOfTheSameSizeAndTimeIsKept()
{
    QFETCH(bool, wholeValue);
    TestEnvironment environment;
    const QString fileName = environment.settingsFilePath();
    {
        QScopedPointer<QSettings> other(environment.openSettingsFile());
        other->setValue("Talk/MicVolume", 1);
        other->setValue("LocalDB/LocalDBPath", QVariantMap{{"/a", 0}});
    }
    QScopedPointer<Settings> store(openStore());
    QCOMPARE(store->value("Talk/MicVolume").toInt(), 1);
    // Another client rewrites the file to the same size within the same millisecond, as on a fast machine, or
    // within the same second where the file system keeps whole seconds: Qt's own look sees no change.
    const QDateTime modified = QFileInfo(fileName).lastModified();
    const qint64 size = QFileInfo(fileName).size();
    {
        QScopedPointer<QSettings> other(environment.openSettingsFile());
        other->setValue("Talk/MicVolume", 2);
        other->setValue("LocalDB/LocalDBPath", QVariantMap{{"/f", 0}});
    }
    QFile rewritten(fileName);
    QVERIFY(rewritten.open(QIODevice::ReadWrite));
    QVERIFY(rewritten.setFileTime(modified, QFileDevice::FileModificationTime));
    rewritten.close();
    QCOMPARE(QFileInfo(fileName).size(), size);

    if (wholeValue) {
        QVERIFY(ClientSettingsStore::updateMapEntry(*store, "LocalDB", "LocalDBPath", "/b", 0));
        QCOMPARE(storedValue(environment, "LocalDB/LocalDBPath").toMap().keys(), (QStringList{"/b", "/f"}));
    } else {
        store->setValue("Sound/ViewCellOutputVolume", 5);
        store->sync();
        QCOMPARE(storedValue(environment, "Sound/ViewCellOutputVolume").toInt(), 5);
    }
    QCOMPARE(storedValue(environment, "Talk/MicVolume").toInt(), 2);
    QCOMPARE(store->value("Talk/MicVolume").toInt(), 2);
}

void TestSettingsStore::storeThatFoundItsFileDoesNotMakeItsFolderAgain()
{
    TestEnvironment environment;
    environment.writeSettingsFile("[LastLogin]\nUser=operator\n");
    QScopedPointer<Settings> store(openStore());
    QCOMPARE(store->value("LastLogin/User").toString(), QString("operator"));
    // The folder is away for a moment: a folder made anew would hold only this client's change, and the whole
    // folder could not be put back.
    const QString folder = environment.clientFolder();
    QVERIFY(QDir().rename(folder, folder + ".away"));
    store->setValue("Talk/MicVolume", 9);
    store->sync();
    QVERIFY(!QFileInfo::exists(folder));
    QVERIFY2(store->writeProblem().endsWith("cannot be written: its folder is missing; the changes wait for it"),
             qPrintable(store->writeProblem()));
    QCOMPARE(store->value("Talk/MicVolume").toInt(), 9);
    QVERIFY(QDir().rename(folder + ".away", folder));
    store->sync();
    QVERIFY2(store->writeProblem().isEmpty(), qPrintable(store->writeProblem()));
    QCOMPARE(storedValue(environment, "LastLogin/User").toString(), QString("operator"));
    QCOMPARE(storedValue(environment, "Talk/MicVolume").toInt(), 9);
}

void TestSettingsStore::qtLockThisProcessLeftStallsNobody()
{
    TestEnvironment environment;
    QScopedPointer<Settings> store(openStore());
    store->setValue("Talk/MicVolume", 1);
    store->sync();
    // Qt's lock naming this process, as a write whose folder went away and came back leaves it: Qt takes such a
    // lock for another writer's and waits until it is stale, half a minute, at every client.
    const QString qtLock = environment.settingsFilePath() + ".lock";
    {
        QLockFile held(environment.path() + "/held.lock");
        QVERIFY(held.lock());
        QVERIFY(QFile::copy(environment.path() + "/held.lock", qtLock));
    }
    QElapsedTimer elapsed;
    elapsed.start();
    store->setValue("Talk/MicVolume", 2);
    store->sync();
    QVERIFY2(elapsed.elapsed() < 15000, "the write waited for a lock nobody holds");
    QVERIFY(store->writeProblem().isEmpty());
    QCOMPARE(storedValue(environment, "Talk/MicVolume").toInt(), 2);
    QVERIFY(!QFileInfo::exists(qtLock));
}

namespace {

// What changes, in this process or outside it, what Qt answers for the store's file.
enum class Step {
    OwnWrite,
    OwnArrayWrite,
    OwnRemoval,
    OwnSync,
    SecondStoreWrites,
    SecondStoreRemoves,
    SecondStoreUpdates,
    SecondStoreSyncs,
    ThirdStoreOpens,
    PlainQSettingsSyncs,
    OutsideRewrite,
    OutsideRemoval,
};

// Two stores of one file in one process, the file rewritten by other clients, and a plain QSettings of the same
// file, which shares Qt's copy of it: after every step the first store must answer each read as that QSettings
// does, however often it read the same keys before.
class QtAnswerScenario
{
public:
    QtAnswerScenario()
    {
        m_environment.writeSettingsFile(outsideText());
        m_store.reset(openStore());
        m_second.reset(openStore());
        m_qt.reset(new QSettings(IniFormat::ini(), QSettings::SystemScope, kOrganisation, kApplication));
    }

    void take(Step step)
    {
        ++m_count;
        switch (step) {
        case Step::OwnWrite: writeOwnMicVolume(); break;
        case Step::OwnArrayWrite: writeCameras(*m_store, m_count % 3 + 1); break;
        case Step::OwnRemoval:
            m_store->remove("Talk");
            m_store->sync();
            break;
        case Step::OwnSync: m_store->sync(); break;
        case Step::SecondStoreWrites:
            m_second->setValue("MicVolume", m_count);
            m_second->beginGroup("Talk");
            m_second->setValue("MicVolume", -m_count);
            m_second->endGroup();
            writeCameras(*m_second, m_count % 3);
            break;
        case Step::SecondStoreRemoves:
            m_second->remove("Cameras");
            m_second->remove("MicVolume");
            m_second->sync();
            break;
        case Step::SecondStoreUpdates:
            QVERIFY(ClientSettingsStore::updateMapEntry(*m_second, QString(), "StartUp", "host-1", m_count));
            break;
        case Step::SecondStoreSyncs: m_second->sync(); break;
        case Step::ThirdStoreOpens: delete openStore(); break;
        case Step::PlainQSettingsSyncs: m_qt->sync(); break;
        case Step::OutsideRewrite: m_environment.writeSettingsFile(outsideText()); break;
        case Step::OutsideRemoval: QVERIFY(QFile::remove(m_environment.settingsFilePath())); break;
        }
    }

    // Each read twice through the groups and arrays the object opens, with and without a default.
    void compareEveryAnswer()
    {
        for (int round = 0; round < 2; ++round) {
            compareRead(QString(), "MicVolume");
            compareRead("Talk", "MicVolume");
            compareRead("Talk", "Absent");
            compareRead(QString(), "StartUp");
            const int size = m_store->beginReadArray("Cameras");
            m_store->endArray();
            QCOMPARE(size, m_qt->value("Cameras/size").toInt());
            for (int i = 0; i < 3; ++i)
                compareArrayRead(i);
        }
    }

private:
    QByteArray outsideText() const
    {
        // Each version a different size, so that Qt's own look at the file sees it changed.
        return "[General]\nMicVolume=" + QByteArray::number(100 + m_count) + "\nPad=" + QByteArray(m_count, 'x') +
               "\n\n[Talk]\nMicVolume=" + QByteArray::number(200 + m_count) +
               "\n\n[Cameras]\n1\\name=outside\nsize=1\n";
    }

    void writeOwnMicVolume()
    {
        m_store->beginGroup("Talk");
        QCOMPARE(m_store->value("MicVolume"), m_qt->value("Talk/MicVolume"));
        m_store->setValue("MicVolume", 300 + m_count);
        QCOMPARE(m_store->value("MicVolume"), QVariant(300 + m_count));
        m_store->endGroup();
        m_store->sync();
    }

    void writeCameras(Settings& store, int size)
    {
        store.beginWriteArray("Cameras");
        for (int i = 0; i < size; ++i) {
            store.setArrayIndex(i);
            store.setValue("name", QString("camera-%1-%2").arg(m_count).arg(i));
        }
        store.endArray();
        store.sync();
    }

    void compareRead(const QString& group, const QString& key)
    {
        const QString full = group.isEmpty() ? key : group + '/' + key;
        if (!group.isEmpty())
            m_store->beginGroup(group);
        const QVariant value = m_store->value(key);
        const QVariant orDefault = m_store->value(key, kDefault);
        const bool contains = m_store->contains(key);
        if (!group.isEmpty())
            m_store->endGroup();
        QCOMPARE(value, m_qt->value(full));
        QCOMPARE(orDefault, m_qt->value(full, kDefault));
        QCOMPARE(contains, m_qt->contains(full));
    }

    void compareArrayRead(int i)
    {
        m_store->beginReadArray("Cameras");
        m_store->setArrayIndex(i);
        const QVariant value = m_store->value("name", kDefault);
        m_store->endArray();
        QCOMPARE(value, m_qt->value(QString("Cameras/%1/name").arg(i + 1), kDefault));
    }

    const QVariant kDefault = QStringLiteral("default");
    TestEnvironment m_environment;
    QScopedPointer<Settings> m_store;
    QScopedPointer<Settings> m_second;
    QScopedPointer<QSettings> m_qt;
    int m_count = 0;
};

} // namespace

Q_DECLARE_METATYPE(QVector<Step>)

void TestSettingsStore::repeatedReadsFollowEveryChangeOfQtsAnswer_data()
{
    QTest::addColumn<QVector<Step>>("steps");
    QTest::newRow("own writes, arrays and removals")
        << QVector<Step>{Step::OwnWrite, Step::OwnArrayWrite, Step::OwnRemoval, Step::OwnArrayWrite, Step::OwnWrite};
    QTest::newRow("second store's writes and removals")
        << QVector<Step>{Step::SecondStoreWrites, Step::SecondStoreRemoves, Step::SecondStoreWrites};
    QTest::newRow("second store's update of a whole value")
        << QVector<Step>{Step::SecondStoreUpdates, Step::OwnWrite, Step::SecondStoreUpdates};
    QTest::newRow("outside rewrite, then own sync") << QVector<Step>{Step::OutsideRewrite, Step::OwnSync};
    QTest::newRow("outside rewrite, then the second store's sync")
        << QVector<Step>{Step::OutsideRewrite, Step::SecondStoreSyncs};
    QTest::newRow("outside rewrite, then a third store opened")
        << QVector<Step>{Step::OutsideRewrite, Step::ThirdStoreOpens};
    QTest::newRow("outside rewrite, then a plain QSettings' sync")
        << QVector<Step>{Step::OutsideRewrite, Step::PlainQSettingsSyncs};
    QTest::newRow("file removed outside, then the second store's sync")
        << QVector<Step>{Step::OutsideRemoval, Step::SecondStoreSyncs, Step::OutsideRewrite, Step::ThirdStoreOpens};
    QTest::newRow("all interleaved") << QVector<Step>{
        Step::SecondStoreWrites, Step::OutsideRewrite,     Step::OwnWrite,      Step::SecondStoreRemoves,
        Step::OutsideRewrite,    Step::SecondStoreSyncs,   Step::OwnArrayWrite, Step::OutsideRemoval,
        Step::OwnSync,           Step::SecondStoreUpdates, Step::OwnRemoval,    Step::SecondStoreWrites};
}

void TestSettingsStore::repeatedReadsFollowEveryChangeOfQtsAnswer()
{
    QFETCH(QVector<Step>, steps);
    QtAnswerScenario scenario;
    scenario.compareEveryAnswer();
    for (const Step step : steps) {
        scenario.take(step);
        if (QTest::currentTestFailed())
            return;
        scenario.compareEveryAnswer();
        if (QTest::currentTestFailed())
            return;
    }
}

QTEST_GUILESS_MAIN(TestSettingsStore)
namespace {

// What a new process reads for key: the application's file, else the organisation's, each through another name of
// the folder so that nothing of this process's copy is shared.
QVariant storedWithFallback(const TestEnvironment& environment, const QString& key)
{
    const QVariant inApplicationsFile = environment.storedValue(key);
    if (inApplicationsFile.isValid())
        return inApplicationsFile;
    const QString alias = environment.path() + QStringLiteral("/other-client");
    const QString organisationFile = environment.clientFolder() + QStringLiteral(".ini");
    return QSettings(alias + organisationFile.mid(environment.path().size()), QSettings::IniFormat).value(key);
}

} // namespace

void TestSettingsStore::syncAfterTheFolderCameBackReadsTheFile_data()
{
    // Whether the value is in the organisation's file, whose folder is the one above the application's; whether
    // the sync that found the file away was another store's of this process, which shares Qt's copy of it.
    QTest::addColumn<bool>("organisation");
    QTest::addColumn<bool>("otherStoreSynced");
    QTest::newRow("application's folder, own sync") << false << false;
    QTest::newRow("application's folder, another store's sync") << false << true;
    QTest::newRow("organisation's folder, own sync") << true << false;
}

// A folder moved away for a while and back, as a share that drops out, brings its files back untouched: Qt read
// nothing while they were away, and the next sync must read them again.
void TestSettingsStore::syncAfterTheFolderCameBackReadsTheFile()
{
    QFETCH(bool, organisation);
    QFETCH(bool, otherStoreSynced);
    TestEnvironment environment;
    const QString organisationFile = environment.clientFolder() + QStringLiteral(".ini");
    if (organisation) {
        environment.writeSettingsFile("[LastLogin]\nUser=operator\n");
        putFile(organisationFile, "[Talk]\nMicVolume=7\n");
    } else {
        environment.writeSettingsFile("[Talk]\nMicVolume=7\n");
    }
    QScopedPointer<Settings> store(openStore());
    QScopedPointer<Settings> other(openStore());
    QCOMPARE(store->value("Talk/MicVolume"), QVariant("7"));
    const QString folder = organisation ? QFileInfo(organisationFile).absolutePath() : environment.clientFolder();
    QVERIFY(QDir().rename(folder, folder + ".away"));
    (otherStoreSynced ? other : store)->sync();
    QVERIFY(!store->value("Talk/MicVolume").isValid());
    QVERIFY(QDir().rename(folder + ".away", folder));
    store->sync();
    QCOMPARE(storedWithFallback(environment, "Talk/MicVolume"), QVariant("7"));
    QCOMPARE(store->value("Talk/MicVolume"), QVariant("7"));
}

void TestSettingsStore::updateAfterAnotherClientEmptiedTheFile_data()
{
    // Whether the store synced between the other client's removal and its own update.
    QTest::addColumn<bool>("syncedBetween");
    QTest::newRow("update right after") << false;
    QTest::newRow("synced between") << true;
}

// Another client removes every key: Qt writes an empty file, which it never hands the format to read. Nothing
// changes the file while this client's update reads it, and the update is made.
void TestSettingsStore::updateAfterAnotherClientEmptiedTheFile()
{
    QFETCH(bool, syncedBetween);
    TestEnvironment environment;
    environment.writeSettingsFile("[Talk]\nMicVolume=7\n");
    QScopedPointer<Settings> store(openStore());
    QCOMPARE(store->value("Talk/MicVolume"), QVariant("7"));
    {
        QScopedPointer<QSettings> other(environment.openSettingsFile());
        other->clear();
    }
    QCOMPARE(QFileInfo(environment.settingsFilePath()).size(), qint64(0));
    if (syncedBetween)
        store->sync();
    QVERIFY2(ClientSettingsStore::updateMapEntry(*store, QString(), "StartUp", "host-1", 5),
             qPrintable(store->writeProblem()));
    QCOMPARE(storedValue(environment, "StartUp").toMap(), (QVariantMap{{"host-1", 5}}));
}

#include "tst_settingsstore.moc"
