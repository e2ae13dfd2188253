#include "store/FileLock.h"
#include "ForeignLock.h"
#include "object/PluginClientSettings.h"
#include "object/PluginClientSettings_Recipes.h"
#include "store/Settings.h"
#include "store/StoreUpdateLock.h"
#include "TestEnvironment.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QtTest>

#include <csignal>
#include <cstdio>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// Several clients on one settings file: killed in the middle of writing, or
// writing at the same time.
class TestConcurrency : public QObject
{
    Q_OBJECT

private slots:
    void killedWriterLeavesACompleteState();
    void twoClientsKeepEachOthersScalars();
    void twoClientsKeepEachOthersEntries_data();
    void twoClientsKeepEachOthersEntries();
    void sixteenClientsLoseNoEntry();
    void clientThatTakesTheLockBackDoesNotStarveOthers();
    void updateWithoutTheLockWritesNothing();
    void updateWithoutTheLockAnswersFailure();
    void refusedSuppressionUpdateKeepsTheList_data();
    void refusedSuppressionUpdateKeepsTheList();
    void updateWhoseFolderGoesUnderTheLockIsRefused();
    void updateWhoseFolderIsAwayDuringItsReadReadsAgain_data();
    void updateWhoseFolderIsAwayDuringItsReadReadsAgain();
    void lockFileThatIsNoRegularFileIsNeverOpened_data();
    void lockFileThatIsNoRegularFileIsNeverOpened();
    void lockFileThatIsNoRegularFileStillExcludes_data();
    void lockFileThatIsNoRegularFileStillExcludes();
    void lockFileKeptOpenStillExcludes_data();
    void lockFileKeptOpenStillExcludes();
};

namespace {

QProcess* startHost(const TestEnvironment& environment, const QString& script)
{
    auto* host = new QProcess;
    host->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    host->start(PLUGINHOST_PATH, {"--settings-dir", environment.path(), "eval", script});
    return host;
}

// Something other than a regular file where the update lock's file should be.
void putInLockFilePlace(const QString& kind, const QByteArray& lockFile)
{
    if (kind == "fifo")
        QCOMPARE(mkfifo(lockFile.constData(), 0600), 0);
    else if (kind == "device")
        QVERIFY(QFile::link("/dev/zero", QFile::decodeName(lockFile)));
    else if (kind == "folder")
        QVERIFY(QDir().mkpath(QFile::decodeName(lockFile)));
    else
        QVERIFY(QFile::link("/nonexistent-folder/lock", QFile::decodeName(lockFile)));
}

// Another client's try for a lock: a process forked before this one holds it (holders in one process share it),
// which tries when told to.
class OtherClient
{
public:
    explicit OtherClient(const QByteArray& lockFile)
    {
        if (pipe(m_go) != 0)
            return;
        m_pid = fork();
        if (m_pid == 0) {
            // Told to go, or to end when this end of the pipe closes.
            ::close(m_go[1]);
            char byte = 0;
            _exit(::read(m_go[0], &byte, 1) == 1 ? int(FileLock(QFile::decodeName(lockFile), 0).state()) : 99);
        }
        ::close(m_go[0]);
    }
    ~OtherClient()
    {
        ::close(m_go[1]);
        if (m_pid > 0)
            waitpid(m_pid, nullptr, 0);
    }

    FileLock::State tryLock()
    {
        const char byte = 0;
        int status = 0;
        if (m_pid <= 0 || ::write(m_go[1], &byte, 1) != 1 || waitpid(m_pid, &status, 0) != m_pid)
            return FileLock::State::Unavailable;
        m_pid = -1;
        return FileLock::State(WEXITSTATUS(status));
    }

private:
    int m_go[2] = {-1, -1};
    pid_t m_pid = -1;
};

// The entries of a map the settings file holds on disk: a QSettings of this process would share the store's pending
// changes.
QStringList storedEntries(const TestEnvironment& environment, const QString& key)
{
    return environment.storedValue(key).toMap().keys();
}

// A store whose folder is away during each of its next syncs, and back before anything else looks.
class StoreWithFolderAwayDuringSync : public Settings
{
public:
    StoreWithFolderAwayDuringSync()
        : Settings(QSettings::IniFormat, QSettings::SystemScope, "NORVANE Inc/HELM/Client/HELM2", "Quillmarsh")
    {
    }

    // kind: "renamed away", "replaced by a file" or "replaced by an empty folder".
    void sendFolderAway(const QString& folder, const QString& kind, int syncs)
    {
        m_folder = folder;
        m_kind = kind;
        m_syncs = syncs;
    }

    void sync() override
    {
        if (m_syncs == 0) {
            Settings::sync();
            return;
        }
        --m_syncs;
        const QString away = m_folder + ".away";
        QVERIFY(QDir().rename(m_folder, away));
        if (m_kind == "replaced by a file")
            QVERIFY(QFile(m_folder).open(QIODevice::WriteOnly));
        else if (m_kind == "replaced by an empty folder")
            QVERIFY(QDir().mkdir(m_folder));
        Settings::sync();
        if (m_kind == "replaced by a file")
            QVERIFY(QFile::remove(m_folder));
        else if (m_kind == "replaced by an empty folder")
            QVERIFY(QDir().rmdir(m_folder));
        QVERIFY(QDir().rename(away, m_folder));
    }

private:
    QString m_folder;
    QString m_kind;
    int m_syncs = 0;
};

int killRounds()
{
    const int rounds = qEnvironmentVariableIntValue("CLIENTSETTINGS_KILL_ROUNDS");
    return rounds > 0 ? rounds : 200;
}

} // namespace

void TestConcurrency::killedWriterLeavesACompleteState()
{
    TestEnvironment environment;
    environment.writeSettingsFile("[General]\nExportBeforeAlarmMinutes=0\nExportAfterAlarmMinutes=0\n");
    // The writers go on counting where the last one was killed, writing the pair (i, i): every state
    // a sync leaves has both equal, or the first one a step ahead.
    const QString script = "var b = clientSettings.exportBeforeAlarmMinutes;"
                           "if (b === clientSettings.exportAfterAlarmMinutes + 1) clientSettings.exportAfterAlarmMinutes = b;"
                           "for (var i = b + 1; ; ++i) { clientSettings.exportBeforeAlarmMinutes = i;"
                           "clientSettings.exportAfterAlarmMinutes = i; }";
    // How long a writer takes to start writing here (much longer under a sanitizer): the kills fall
    // from shortly before that to well into the writing.
    QElapsedTimer startup;
    startup.start();
    {
        QScopedPointer<QProcess> host(startHost(environment, script));
        QTRY_VERIFY_WITH_TIMEOUT(QScopedPointer<QSettings>(environment.openSettingsFile())->value("ExportBeforeAlarmMinutes").toInt() > 0, 60000);
        ::kill(static_cast<pid_t>(host->processId()), SIGKILL);
        QVERIFY(host->waitForFinished());
    }
    const int startupMs = static_cast<int>(startup.elapsed());
    int lastSeen = 0;
    for (int round = 0; round < killRounds(); ++round) {
        QScopedPointer<QProcess> host(startHost(environment, script));
        QVERIFY(host->waitForStarted());
        QTest::qWait(startupMs / 2 + QRandomGenerator::global()->bounded(startupMs + 60));
        ::kill(static_cast<pid_t>(host->processId()), SIGKILL);
        QVERIFY(host->waitForFinished());

        QScopedPointer<QSettings> file(environment.openSettingsFile());
        QCOMPARE(file->status(), QSettings::NoError);
        bool beforeOk = false;
        bool afterOk = false;
        const int before = file->value("ExportBeforeAlarmMinutes").toInt(&beforeOk);
        const int after = file->value("ExportAfterAlarmMinutes").toInt(&afterOk);
        QVERIFY(beforeOk && afterOk);
        QVERIFY2(before == after || before == after + 1, qPrintable(QString("%1 %2").arg(before).arg(after)));
        QVERIFY(before >= lastSeen);
        lastSeen = before;
    }
    QVERIFY(lastSeen > 0);
    qInfo("%d kills survived; the writers counted to %d", killRounds(), lastSeen);
}

void TestConcurrency::twoClientsKeepEachOthersScalars()
{
    TestEnvironment environment;
    QScopedPointer<QProcess> first(startHost(environment, "for (var i = 0; i < 1000; ++i) clientSettings.micVolume = i"));
    QScopedPointer<QProcess> second(startHost(environment, "for (var i = 0; i < 1000; ++i) clientSettings.viewCellOutputVolume = i"));
    QVERIFY(first->waitForFinished(120000));
    QVERIFY(second->waitForFinished(120000));
    QCOMPARE(first->exitCode(), 0);
    QCOMPARE(second->exitCode(), 0);
    QScopedPointer<QSettings> file(environment.openSettingsFile());
    QCOMPARE(file->value("Talk/MicVolume").toInt(), 999);
    QCOMPARE(file->value("Sound/ViewCellOutputVolume").toInt(), 999);
}

void TestConcurrency::twoClientsKeepEachOthersEntries_data()
{
    QTest::addColumn<QString>("writer");
    QTest::addColumn<QString>("key");
    QTest::newRow("startup settings of different hosts") << "clientSettings.setStartupSetting('%1-' + i, { n: i })" << "StartUp";
    QTest::newRow("matrix startup settings") << "clientSettings.setMatrixStartupSetting('%1-' + i, { n: i })" << "MatrixStartUp";
    QTest::newRow("local databases") << "clientSettings.addLocalDB('/%1/' + i)" << "LocalDB/LocalDBPath";
    QTest::newRow("joystick models") << "clientSettings.setJoystickSetting('%1-' + i, { n: i })" << "JoystickSetting";
    QTest::newRow("GPS devices") << "clientSettings.addDisplayGPSes(['%1-' + i])" << "GPSDisplayList/GPS";
    QTest::newRow("alarm layouts of different users") << "clientSettings.setAlarmLayoutSetting('%1-' + i, { n: i })" << "Layout/AlarmLayoutSetting";
}

void TestConcurrency::twoClientsKeepEachOthersEntries()
{
    QFETCH(QString, writer);
    QFETCH(QString, key);
    constexpr int kEntries = 200;
    TestEnvironment environment;
    const QString loop = QString("for (var i = 0; i < %1; ++i) ").arg(kEntries) + writer;
    QScopedPointer<QProcess> first(startHost(environment, loop.arg("a")));
    QScopedPointer<QProcess> second(startHost(environment, loop.arg("b")));
    QVERIFY(first->waitForFinished(120000));
    QVERIFY(second->waitForFinished(120000));
    QScopedPointer<QSettings> file(environment.openSettingsFile());
    const QVariant stored = file->value(key);
    const int kept = stored.userType() == QMetaType::QVariantMap ? stored.toMap().size() : stored.toList().size();
    qInfo("%s: %d of %d entries kept", qPrintable(key), kept, 2 * kEntries);
    const QStringList warnings = environment.traceLines().filter(" 2 ");
    QVERIFY2(kept == 2 * kEntries, qPrintable(warnings.join('\n')));
}

void TestConcurrency::sixteenClientsLoseNoEntry()
{
    constexpr int kClients = 16;
    constexpr int kUpdates = 200;
    TestEnvironment environment;
    // Whole maps and lists, each update read, changed and written back by one of many clients at once.
    const QString script = QString("for (var i = 0; i < %1; ++i) { var e = '%2-' + i; switch (i % 4) {"
                                   "case 0: clientSettings.setStartupSetting(e, { n: i }); break;"
                                   "case 1: clientSettings.addLocalDB('/' + e); break;"
                                   "case 2: clientSettings.addDisplayGPSes([e]); break;"
                                   "default: clientSettings.setJoystickSetting(e, { n: i }); } }")
                               .arg(kUpdates);
    QList<QProcess*> clients;
    for (int client = 0; client < kClients; ++client)
        clients.append(startHost(environment, script.arg(client)));
    for (QProcess* client : qAsConst(clients)) {
        QVERIFY(client->waitForFinished(120000));
        QCOMPARE(client->exitCode(), 0);
    }
    qDeleteAll(clients);
    QScopedPointer<QSettings> file(environment.openSettingsFile());
    const int kept = file->value("StartUp").toMap().size() + file->value("LocalDB/LocalDBPath").toMap().size() +
                     file->value("GPSDisplayList/GPS").toList().size() + file->value("JoystickSetting").toMap().size();
    qInfo("%d of %d entries kept", kept, kClients * kUpdates);
    const QStringList warnings = environment.traceLines().filter(" 2 ");
    QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join('\n')));
    QCOMPARE(kept, kClients * kUpdates);
}

void TestConcurrency::clientThatTakesTheLockBackDoesNotStarveOthers()
{
    TestEnvironment environment;
    // The first client updates again as soon as its last update is written, until the second one has been
    // served; a waiter that backs off for longer and longer would be overtaken every time.
    QScopedPointer<QProcess> greedy(startHost(environment, "for (var i = 0; clientSettings.micVolume !== 99 && i < 100000; ++i) {"
                                                           "clientSettings.addDisplayGPSes(['g']); clientSettings.removeDisplayGPSes(['g']); }"));
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(environment.settingsFilePath()), 60000);
    QScopedPointer<QProcess> waiter(startHost(environment, "clientSettings.addLocalDB('/db/waiter'); clientSettings.micVolume = 99"));
    QVERIFY(waiter->waitForFinished(120000));
    QCOMPARE(greedy->state(), QProcess::Running);
    QVERIFY(greedy->waitForFinished(120000));
    QScopedPointer<QSettings> file(environment.openSettingsFile());
    QCOMPARE(file->value("LocalDB/LocalDBPath").toMap().keys(), QStringList{"/db/waiter"});
    const QStringList warnings = environment.traceLines().filter(" 2 ");
    QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join('\n')));
}

void TestConcurrency::updateWithoutTheLockWritesNothing()
{
    TestEnvironment environment;
    environment.writeSettingsFile("[LocalDB]\nLocalDBPath=@Variant(\\0\\0\\0\\b\\0\\0\\0\\0)\n");
    QScopedPointer<Settings> store(
        new Settings(QSettings::IniFormat, QSettings::SystemScope, "NORVANE Inc/HELM/Client/HELM2", "Quillmarsh"));
    // Another client holds the lock beyond the limit, hung: the update is refused and the file left as it was.
    const ForeignLock other(environment.settingsFilePath() + ".update-lock");
    QVERIFY(other.held());
    {
        const StoreUpdateLock update(*store);
        QVERIFY(!update.held());
        store->setValue("LocalDB/LocalDBPath", QVariantMap{{"/db/stale", 1}});
        store->sync();
    }
    QCOMPARE(store->value("LocalDB/LocalDBPath").toMap().size(), 0);
    QVERIFY2(store->writeProblem().endsWith("cannot be written: the update is not made: it cannot be locked: another "
                                            "client held it for longer than 10000 ms"),
             qPrintable(store->writeProblem()));
    QScopedPointer<QSettings> file(environment.openSettingsFile());
    QCOMPARE(file->value("LocalDB/LocalDBPath").toMap().size(), 0);
    const QStringList warnings = environment.traceLines().filter(" 2 ");
    QCOMPARE(warnings.size(), 1);
    QVERIFY2(warnings.first().contains("SettingsFile, settings file (" + environment.settingsFilePath() +
                                       ") cannot be written: the update is not made: it cannot be locked: another "
                                       "client held it for longer than"),
             qPrintable(warnings.first()));

    // A plain value waits as long and is not made: not at the next sync, not when the store goes.
    store->setValue("Talk/MicVolume", 9);
    store->sync();
    QVERIFY2(store->writeProblem().endsWith("cannot be written: its lock cannot be had: another client held it for "
                                            "longer than 10000 ms"),
             qPrintable(store->writeProblem()));
    QVERIFY(!store->value("Talk/MicVolume").isValid());
    const auto fileText = [&environment] {
        QFile text(environment.settingsFilePath());
        return text.open(QIODevice::ReadOnly) ? text.readAll() : QByteArray();
    };
    // Nor an array whose only change is its size, which Qt would store itself.
    store->beginWriteArray("Servers", 2);
    store->endArray();
    store->sync();
    store.reset();
    QVERIFY(!fileText().contains("MicVolume"));
    QVERIFY(!fileText().contains("size"));
    QVERIFY(environment.traceLines().filter("is written without its lock").isEmpty());
}

void TestConcurrency::updateWhoseFolderGoesUnderTheLockIsRefused()
{
    TestEnvironment environment;
    QScopedPointer<Settings> store(
        new Settings(QSettings::IniFormat, QSettings::SystemScope, "NORVANE Inc/HELM/Client/HELM2", "Quillmarsh"));
    store->setValue("LocalDB/LocalDBPath", QVariantMap{{"/a", 1}});
    store->sync();
    const QString folder = environment.clientFolder();
    {
        // The folder goes once the lock is held (here by an enclosing update): the read finds nothing.
        const StoreUpdateLock outer(*store);
        QVERIFY(QDir().rename(folder, folder + ".away"));
        QFile blocker(folder);
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        const StoreUpdateLock update(*store);
        QVERIFY(!update.held());
        store->setValue("LocalDB/LocalDBPath", QVariantMap{{"/b", 1}});
        store->sync();
    }
    QVERIFY(QFile::remove(folder));
    QVERIFY(QDir().rename(folder + ".away", folder));
    store.reset();
    QScopedPointer<QSettings> file(environment.openSettingsFile());
    QCOMPARE(file->value("LocalDB/LocalDBPath").toMap().keys(), QStringList{"/a"});
    QCOMPARE(environment.traceLines().filter("the update is not made: the file cannot be read").size(), 1);
}



void TestConcurrency::updateWhoseFolderIsAwayDuringItsReadReadsAgain_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("renamed away") << "renamed away";
    QTest::newRow("replaced by a file") << "replaced by a file";
    QTest::newRow("replaced by an empty folder") << "replaced by an empty folder";
}

void TestConcurrency::updateWhoseFolderIsAwayDuringItsReadReadsAgain()
{
    QFETCH(QString, kind);
    TestEnvironment environment;
    StoreWithFolderAwayDuringSync store;
    QVERIFY(ClientSettingsStore::updateMapEntry(store, "LocalDB", "LocalDBPath", "/a", 1));
    // Qt reads the file as empty, and the folder is back by the time the update looks at it. Qt reads it again.
    store.sendFolderAway(environment.clientFolder(), kind, 1);
    QVERIFY(ClientSettingsStore::updateMapEntry(store, "LocalDB", "LocalDBPath", "/b", 1));
    QCOMPARE(storedEntries(environment, "LocalDB/LocalDBPath"), (QStringList{"/a", "/b"}));
    // Away at the second read too: refused.
    store.sendFolderAway(environment.clientFolder(), kind, 2);
    QVERIFY(!ClientSettingsStore::updateMapEntry(store, "LocalDB", "LocalDBPath", "/c", 1));
    QVERIFY2(store.writeProblem().endsWith("the update is not made: the file or its folder changed while Qt read it, twice"),
             qPrintable(store.writeProblem()));
    const QString refusal = "the update is not made: the file or its folder changed while Qt read it, twice";
    QCOMPARE(environment.traceLines().filter(refusal).size(), 1);
    // The next update reads the file again.
    QVERIFY(ClientSettingsStore::updateMapEntry(store, "LocalDB", "LocalDBPath", "/d", 1));
    QCOMPARE(storedEntries(environment, "LocalDB/LocalDBPath"), (QStringList{"/a", "/b", "/d"}));
}

void TestConcurrency::lockFileThatIsNoRegularFileIsNeverOpened_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("FIFO") << "fifo";
    QTest::newRow("device") << "device";
    QTest::newRow("folder") << "folder";
    QTest::newRow("link to nothing") << "dangling";
}

void TestConcurrency::lockFileThatIsNoRegularFileIsNeverOpened()
{
    QFETCH(QString, kind);
    TestEnvironment environment;
    const QByteArray lockFile = QFile::encodeName(environment.settingsFilePath() + ".update-lock");
    putInLockFilePlace(kind, lockFile);
    // Opening a FIFO for reading blocks until a writer comes: it is never opened, and the folder is locked instead.
    QScopedPointer<QProcess> host(startHost(environment, "clientSettings.micVolume = 5; clientSettings.addLocalDB('/db/x');"
                                                         "clientSettings.localDBList.length"));
    QVERIFY(host->waitForFinished(60000));
    QCOMPARE(host->readAllStandardOutput(), QByteArray("1\n"));
    QScopedPointer<QSettings> file(environment.openSettingsFile());
    QCOMPARE(file->value("Talk/MicVolume").toInt(), 5);
    const QStringList lines = environment.traceLines();
    QVERIFY2(lines.filter(" 2 ").isEmpty(), qPrintable(lines.join('\n')));
    struct stat status {};
    QCOMPARE(lstat(lockFile.constData(), &status), 0);
    QVERIFY(!S_ISREG(status.st_mode));
}

void TestConcurrency::lockFileThatIsNoRegularFileStillExcludes_data() { lockFileThatIsNoRegularFileIsNeverOpened_data(); }

void TestConcurrency::lockFileThatIsNoRegularFileStillExcludes()
{
    QFETCH(QString, kind);
    TestEnvironment environment;
    const QByteArray lockFile = QFile::encodeName(environment.settingsFilePath() + ".update-lock");
    putInLockFilePlace(kind, lockFile);
    // Such a lock excluded nobody: every client updated its whole maps at once and overwrote the others' entries.
    {
        OtherClient other(lockFile);
        const FileLock held(QFile::decodeName(lockFile), 0);
        QCOMPARE(held.state(), FileLock::State::Held);
        QCOMPARE(other.tryLock(), FileLock::State::Refused);
    }
    QCOMPARE(OtherClient(lockFile).tryLock(), FileLock::State::Held);
}

void TestConcurrency::lockFileKeptOpenStillExcludes_data()
{
    QTest::addColumn<QString>("since");
    QTest::newRow("other client forked since") << "nothing";
    QTest::newRow("lock file replaced since") << "replaced";
    QTest::newRow("lock file removed since") << "removed";
}

// A lock file stays open between holdings. A child forked since shares it, and a lock taken through a shared one
// excludes neither; one no longer at the lock file's name excludes none of the clients that lock the file there now.
void TestConcurrency::lockFileKeptOpenStillExcludes()
{
    QFETCH(QString, since);
    TestEnvironment environment;
    const QByteArray lockFile = QFile::encodeName(environment.settingsFilePath() + ".update-lock");
    QCOMPARE(FileLock(QFile::decodeName(lockFile), 0).state(), FileLock::State::Held);
    if (since == "replaced") {
        QFile replacement(QFile::decodeName(lockFile + ".new"));
        QVERIFY(replacement.open(QIODevice::WriteOnly));
        QCOMPARE(::rename(replacement.fileName().toLocal8Bit().constData(), lockFile.constData()), 0);
    } else if (since == "removed") {
        QCOMPARE(::unlink(lockFile.constData()), 0);
    }
    OtherClient other(lockFile);
    const FileLock held(QFile::decodeName(lockFile), 0);
    QCOMPARE(held.state(), FileLock::State::Held);
    QCOMPARE(other.tryLock(), FileLock::State::Refused);
}

// The settings object's whole-value operations answer the refused update as a failure and announce no change.
void TestConcurrency::updateWithoutTheLockAnswersFailure()
{
    TestEnvironment environment;
    PluginClientSettings settings;
    settings.Init(nullptr);
    const ForeignLock other(environment.settingsFilePath() + ".update-lock");
    QVERIFY(other.held());
    QSignalSpy response(&settings, &PluginClientSettings::addLocalDBResp);
    QSignalSpy listChanged(&settings, &PluginClientSettings::localDBListChanged);
    settings.addLocalDB("/db/refused");
    QCOMPARE(response.count(), 1);
    QCOMPARE(response.first().first().toBool(), false);
    QCOMPARE(listChanged.count(), 0);
    QVERIFY(!settings.localDBList().contains("/db/refused"));
}

void TestConcurrency::refusedSuppressionUpdateKeepsTheList_data()
{
    QTest::addColumn<bool>("disable");
    QTest::newRow("disable") << true;
    QTest::newRow("enable") << false;
}

// The property goes on showing what the file holds, and no change is announced.
void TestConcurrency::refusedSuppressionUpdateKeepsTheList()
{
    QFETCH(bool, disable);
    TestEnvironment environment;
    PluginClientSettings settings;
    settings.Init(nullptr);
    settings.disableAlarmNotifications("st", {"A", "B"});
    const ForeignLock other(environment.settingsFilePath() + ".update-lock");
    QVERIFY(other.held());
    QSignalSpy listChanged(&settings, &PluginClientSettings::disableAlarmNotificationListChanged);
    if (disable)
        settings.disableAlarmNotifications("st", {"C"});
    else
        settings.enableAlarmNotifications("st", {"A"});
    QCOMPARE(listChanged.count(), 0);
    QCOMPARE(settings.disableAlarmNotificationList(), (QStringList{"A", "B"}));
    QCOMPARE(environment.traceLines().filter("Change not stored").size(), 1);
}

QTEST_GUILESS_MAIN(TestConcurrency)
#include "tst_concurrency.moc"
