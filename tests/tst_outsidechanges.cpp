/*
 * Changes the settings and defaults files behind a running reader and checks which changes it
 * reports. The tests climb in three steps: SettingsFileWatcher alone, then a PluginClientSettings
 * object on top of it, then separate host processes that share one settings folder. Most follow
 * the same path: write the starting file, start watching, attach a recorder or spy, change the
 * file, and wait. An expected report is polled for with a generous limit, while a check that
 * nothing more comes waits the full kSettleMs.
 */
#include "object/PluginClientSettings.h"
#include "store/SettingsFileWatcher.h"
#include "TestEnvironment.h"

#include <QDir>
#include <QMetaMethod>
#include <QProcess>
#include <QSaveFile>
#include <QtTest>

#include <csignal>

#include <sys/stat.h>

// What another process writes to the settings and defaults files reaches a
// running settings object as its change signals: once per changed preference
// and burst, never for its own writes, and still after the file was replaced,
// removed or damaged.
class TestOutsideChanges : public QObject
{
    Q_OBJECT

private slots:
    void watcherReportsOnlyWhenAFileChanged_data();
    void watcherReportsOnlyWhenAFileChanged();
    void writerThatNeverPausesIsReported();
    void changedPreferencesAreSignalled_data();
    void changedPreferencesAreSignalled();
    void burstGivesOneSignalPerPreference();
    void ownWritesAreSignalledOnce();
    void changeTakenInByAnOwnWriteIsSignalled();
    void setterComparesWithWhatTheFileHolds();
    void removedAndRecreatedFileIsStillWatched();
    void hostileValueFromOutsideIsLeftOutUntilAWrite();
    void fifoInTheFilesPlaceIsNotOpened();
    void runningPageHearsAnotherProcess();
    void monitorPrintsEachChangeOnce();
    void monitorRefusesUnknownNames();
};

namespace {

// Seen as another client's write: a new file renamed over the old one, as Qt writes.
void replaceFile(const QString& path, const QByteArray& text)
{
    QSaveFile file(path);
    // A failed check here leaves just this helper: the test is marked as failed, but its caller
    // carries on with the next line.
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text);
    QVERIFY(file.commit());
}

// Initialised, and past the first turn of the event loop, where it takes note of what it reported.
void startWatching(PluginClientSettings& settings)
{
    // Call this before attaching a recorder or spy, and write the starting file before calling it;
    // what the file holds by then is the state that later changes are compared with.
    settings.Init(nullptr);
    QTest::qWait(0);
}

// Runs one host command to its end against the test's own folder, so that two calls in a row never
// overlap. A crash gives -1, which no caller mistakes for the 0 it expects.
int runHost(const TestEnvironment& environment, const QStringList& arguments)
{
    QProcess host;
    host.start(PLUGINHOST_PATH, QStringList{"--settings-dir", environment.path()} + arguments);
    host.waitForFinished(30000);
    return host.exitStatus() == QProcess::NormalExit ? host.exitCode() : -1;
}

// Lines the process printed so far that start with the prefix, the prefix taken off.
QStringList linesStartingWith(QByteArray* seen, QProcess& process, const QByteArray& prefix)
{
    *seen += process.readAllStandardOutput() + process.readAllStandardError();
    // The buffer keeps everything read so far, and each call goes through it from the start. A
    // line that arrives in two pieces is therefore whole on a later call, and callers compare
    // running totals, not just new lines.
    QStringList lines;
    for (const QByteArray& line : seen->split('\n')) {
        if (line.startsWith(prefix))
            lines.append(QString::fromUtf8(line.mid(prefix.size())));
    }
    return lines;
}

// Long enough for a pass to follow a change on a loaded machine; only absence is waited for this long.
constexpr int kSettleMs = 1500;

} // namespace

// Records the names of the signals the settings object emits, in order.
class SignalRecorder : public QObject
{
    Q_OBJECT

public:
    explicit SignalRecorder(PluginClientSettings& settings)
    {
        // The connect overload that takes a signal as a QMetaMethod needs the slot in the same
        // form, hence the lookup by name.
        const QMetaMethod record = metaObject()->method(metaObject()->indexOfSlot("record()"));
        const QMetaObject* meta = settings.metaObject();
        // Starting at methodOffset() skips inherited methods, so signals of QObject such as
        // destroyed() are not recorded.
        for (int i = meta->methodOffset(); i < meta->methodCount(); ++i) {
            if (meta->method(i).methodType() == QMetaMethod::Signal)
                connect(&settings, meta->method(i), this, record);
        }
    }

    QStringList names;

private slots:
    // One slot serves all the signals, so the name has to come from the call itself. sender() and
    // senderSignalIndex() give an answer only while a signal is being delivered. name() leaves out
    // the parameters, which is why the tests expect plain "micVolumeChanged".
    void record() { names.append(QString::fromLatin1(sender()->metaObject()->method(senderSignalIndex()).name())); }
};

void TestOutsideChanges::watcherReportsOnlyWhenAFileChanged_data()
{
    QTest::addColumn<QString>("step");
    QTest::addColumn<int>("reports");
    // The other file shares the folder with the watched ones, so the folder changes while neither
    // watched path does.
    QTest::newRow("another file in the folder") << "other" << 0;
    // Expects a report although the text is the same: the watcher tells that a file was replaced,
    // not what is in it. Comparing values is left to the settings object, which stays silent for
    // "the same values written again" further down.
    QTest::newRow("the same text renamed over it") << "same text" << 1;
    QTest::newRow("ten replacements in a row") << "ten" << 1;
    QTest::newRow("written in place") << "in place" << 1;
    QTest::newRow("removed") << "removed" << 1;
    // One report for the removal and one for the new file.
    QTest::newRow("removed, then created again") << "recreated" << 2;
    QTest::newRow("its folder removed, then made again") << "folder recreated" << 2;
}

void TestOutsideChanges::watcherReportsOnlyWhenAFileChanged()
{
    QFETCH(QString, step);
    QFETCH(int, reports);
    TestEnvironment environment;
    const QString path = environment.settingsFilePath();
    // Written before the watcher exists, so that creating the file is not counted as a change.
    environment.writeSettingsFile("[General]\nshowCamName=false\n");
    SettingsFileWatcher watcher({path, environment.defaultsFilePath()});
    QSignalSpy changed(&watcher, &SettingsFileWatcher::changed);

    if (step == "other")
        replaceFile(environment.clientFolder() + "/Other.ini", "[General]\n");
    if (step == "same text")
        replaceFile(path, "[General]\nshowCamName=false\n");
    // The step is part of the loop condition, so other rows skip the loop. Pass 0 writes false and
    // pass 9 writes true, with no turn of the event loop in between.
    for (int i = 0; step == "ten" && i < 10; ++i)
        replaceFile(path, "[General]\nshowCamName=" + QByteArray(i % 2 ? "true" : "false") + "\n");
    if (step == "in place")
        environment.writeSettingsFile("[General]\nshowCamName=true\n");
    if (step == "removed" || step == "recreated")
        QVERIFY(QFile::remove(path));
    if (step == "folder recreated")
        QVERIFY(QDir(environment.clientFolder()).removeRecursively());
    if (step == "recreated" || step == "folder recreated") {
        // The removal must be reported before the file comes back. Otherwise both could fall into
        // one burst and give one report where the row expects two.
        QTRY_COMPARE_WITH_TIMEOUT(changed.count(), 1, 10000);
        // Needed when the folder went too; where it still exists, mkpath simply succeeds.
        QVERIFY(QDir().mkpath(environment.clientFolder()));
        environment.writeSettingsFile("[General]\nshowCamName=true\n");
    }
    // Waits even if the count is already right, because a surplus report would come late.
    QTest::qWait(kSettleMs);
    QCOMPARE(changed.count(), reports);
}

void TestOutsideChanges::writerThatNeverPausesIsReported()
{
    TestEnvironment environment;
    SettingsFileWatcher watcher({environment.settingsFilePath()});
    QSignalSpy changed(&watcher, &SettingsFileWatcher::changed);

    // Each write comes before the folder has been quiet long enough to end the burst.
    for (int i = 0; i < 100 && changed.isEmpty(); ++i) {
        // The number changes with each pass, so every replacement brings new text.
        replaceFile(environment.settingsFilePath(), "[Talk]\nMicVolume=" + QByteArray::number(i) + "\n");
        QTest::qWait(10);
    }
    // No wait follows the loop, so the report has to arrive during its hundred pauses of 10 ms,
    // while the writes are still going on. A watcher that waited for silence without an upper
    // limit would fail here.
    QVERIFY(!changed.isEmpty());
}

void TestOutsideChanges::changedPreferencesAreSignalled_data()
{
    // Names the file to change: "Quillmarsh" for the settings file, "Default" for the defaults
    // file.
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("after");
    QTest::addColumn<QStringList>("signalled");
    const QByteArray talk("[General]\nshowCamName=false\n[Talk]\nMicVolume=40\n");
    QTest::newRow("one preference") << "Quillmarsh" << talk << QByteArray("[General]\nshowCamName=false\n[Talk]\nMicVolume=77\n") << QStringList{"micVolumeChanged"};
    // The expected names are compared in order, so this row fixes the sequence of the signals as
    // well as their number.
    QTest::newRow("two, in the preferences' order") << "Quillmarsh" << talk << QByteArray("[General]\nshowCamName=true\n[Talk]\nMicVolume=77\n") << QStringList{"showCamNameChanged", "micVolumeChanged"};
    // Appended after the last line, the key lands in the [Talk] section and not in [General].
    QTest::newRow("a key no preference reads") << "Quillmarsh" << talk << talk + "Bookmark=lobby\n" << QStringList{};
    // The sections change places while each value stays the same, so the comparison must go by key
    // and not by text.
    QTest::newRow("the same values written again") << "Quillmarsh" << talk << QByteArray("[Talk]\nMicVolume=40\n[General]\nshowCamName=false\n") << QStringList{};
    QTest::newRow("a structured preference") << "Quillmarsh" << talk << talk + "[LocalDB]\nLocalDBPath=@Variant(\\0\\0\\0\\b\\0\\0\\0\\x1\\0\\0\\0\\x6\\0/\\0\\x64\\0\\x62\\0\\0\\0\\x2\\0\\0\\0\\0)\n" << QStringList{"localDBListChanged"};
    // The start-up settings have a change signal without being a property, so a check that walked
    // the properties alone would miss them.
    QTest::newRow("a structured value that is no property") << "Quillmarsh" << talk << QByteArray("[General]\nshowCamName=false\nStartUp=@Variant(\\0\\0\\0\\b\\0\\0\\0\\x1\\0\\0\\0\\x6\\0/\\0\\x64\\0\\x62\\0\\0\\0\\x2\\0\\0\\0\\0)\n[Talk]\nMicVolume=40\n") << QStringList{"startupSettingChanged"};
    // QVariant's == holds a NaN unequal to itself, which made it a change at every pass.
    const QByteArray notANumber("[General]\nStartUp=@Variant(\\0\\0\\0\\b\\0\\0\\0\\x1\\0\\0\\0\\x2\\0x\\0\\0\\0\\x6\\x7f\\xf8\\0\\0\\0\\0\\0\\0)\n");
    // The start-up value is identical before and after, so the microphone volume is the single
    // change to tell.
    QTest::newRow("an unchanged value that is not a number") << "Quillmarsh" << notANumber + "[Talk]\nMicVolume=40\n" << notANumber + "[Talk]\nMicVolume=77\n" << QStringList{"micVolumeChanged"};
    // No settings file is written in this row, so the new default shows through as the
    // preference's value.
    QTest::newRow("the defaults file") << "Default" << QByteArray("[General]\nSnapshotFormat=PNG\n") << QByteArray("[General]\nSnapshotFormat=BMP\n") << QStringList{"snapshotFormatChanged"};
    // The text "<removed>" is a marker for the test and is never written. Without the file the
    // preferences answer their defaults: the volume goes from 40 to 50 and showCamName is no
    // longer false, so both are signalled.
    QTest::newRow("the settings file removed") << "Quillmarsh" << talk << QByteArray("<removed>") << QStringList{"showCamNameChanged", "micVolumeChanged"};
}

void TestOutsideChanges::changedPreferencesAreSignalled()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);
    QFETCH(QStringList, signalled);
    TestEnvironment environment;
    // Must come before startWatching, since this text is the state the change is measured against.
    environment.writeSettingsFile(before, file);
    PluginClientSettings settings;
    startWatching(settings);
    SignalRecorder recorder(settings);

    if (after == "<removed>")
        QVERIFY(QFile::remove(environment.settingsFilePath(file)));
    else
        replaceFile(environment.settingsFilePath(file), after);
    // With no signal expected there is nothing to poll for, so the test waits the full time.
    if (signalled.isEmpty())
        QTest::qWait(kSettleMs);
    else
        QTRY_VERIFY_WITH_TIMEOUT(!recorder.names.isEmpty(), 10000);
    // Polling stops as soon as one name is there, so a row with two names also requires that both
    // come in the same pass.
    QCOMPARE(recorder.names, signalled);
}

void TestOutsideChanges::burstGivesOneSignalPerPreference()
{
    TestEnvironment environment;
    PluginClientSettings settings;
    startWatching(settings);
    SignalRecorder recorder(settings);

    // Ten syncs in a row, as one writer makes them, before the event loop sees any.
    for (int volume = 1; volume <= 10; ++volume)
        replaceFile(environment.settingsFilePath(), "[Talk]\nMicVolume=" + QByteArray::number(volume) + "\nMicMute=true\n");
    QTRY_VERIFY_WITH_TIMEOUT(!recorder.names.isEmpty(), 10000);
    // Gives a second pass the time to repeat a signal, which the exact comparison would then
    // catch.
    QTest::qWait(kSettleMs);
    // The volume had ten values on disk, but the object compares its old state, 50, with the last
    // one, 10, and signals once.
    QCOMPARE(recorder.names, (QStringList{"micVolumeChanged", "micMuteChanged"}));
    QCOMPARE(settings.micVolume(), 10);
}

void TestOutsideChanges::ownWritesAreSignalledOnce()
{
    TestEnvironment environment;
    PluginClientSettings settings;
    startWatching(settings);
    SignalRecorder recorder(settings);

    settings.setMicVolume(70);
    settings.setShowCamName(false);
    settings.setStartupSetting("host", QVariantMap{{"layout", 1}});
    // The setters have already emitted their signals. This wait is for the watcher, which sees the
    // object's own writes to the file and must not tell them a second time.
    QTest::qWait(kSettleMs);
    QCOMPARE(recorder.names, (QStringList{"micVolumeChanged", "showCamNameChanged", "startupSettingChanged"}));
    // Another client's change after them is still told, and only that one.
    QFile file(environment.settingsFilePath());
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Starts from the text on disk and adds a single key, so that the three values just stored
    // stay as they are and MicMute is the one difference.
    replaceFile(environment.settingsFilePath(), file.readAll().replace("[Talk]\n", "[Talk]\nMicMute=true\n"));
    QTRY_COMPARE_WITH_TIMEOUT(recorder.names.size(), 4, 10000);
    QTest::qWait(kSettleMs);
    // Skips the three names from the object's own writes.
    QCOMPARE(recorder.names.mid(3), QStringList{"micMuteChanged"});
}

void TestOutsideChanges::changeTakenInByAnOwnWriteIsSignalled()
{
    TestEnvironment environment;
    PluginClientSettings settings;
    startWatching(settings);
    SignalRecorder recorder(settings);

    // Before the watcher looks, an own write reads the other client's file to merge into it.
    replaceFile(environment.settingsFilePath(), "[Talk]\nMicVolume=77\n");
    // Must follow the replacement directly. A turn of the event loop in between would let the
    // watcher find the change first, and the merge would not be tested.
    settings.setShowCamName(false);
    // Holds before any event is processed, so the value came in with the setter's own write.
    QCOMPARE(settings.micVolume(), 77);
    QTRY_COMPARE_WITH_TIMEOUT(recorder.names.size(), 2, 10000);
    QTest::qWait(kSettleMs);
    // The setter's signal comes first. The volume taken in by the merge was not set by this
    // object, yet listeners still have to hear of it, exactly once.
    QCOMPARE(recorder.names, (QStringList{"showCamNameChanged", "micVolumeChanged"}));
}

void TestOutsideChanges::setterComparesWithWhatTheFileHolds()
{
    TestEnvironment environment;
    PluginClientSettings settings;
    startWatching(settings);
    QSignalSpy changed(&settings, &PluginClientSettings::micVolumeChanged);
    // The starting value, with no file written, is the default that the later steps return to.
    QCOMPARE(settings.micVolume(), 50);

    replaceFile(environment.settingsFilePath(), "[Talk]\nMicVolume=70\n");
    QTRY_COMPARE_WITH_TIMEOUT(changed.count(), 1, 10000);
    QCOMPARE(settings.micVolume(), 70);
    // The person's choice is the value this client showed before: it is written all the same.
    settings.setMicVolume(50);
    // Checked without a wait: the setter emits before it returns. A setter that compared with the
    // 50 from the start would have seen no change and done nothing.
    QCOMPARE(changed.count(), 2);
    // Opens the file anew, so that the answer comes from disk and not from the settings object.
    QScopedPointer<QSettings> file(environment.openSettingsFile());
    QCOMPARE(file->value("Talk/MicVolume").toInt(), 50);
}

void TestOutsideChanges::removedAndRecreatedFileIsStillWatched()
{
    TestEnvironment environment;
    environment.writeSettingsFile("[Talk]\nMicVolume=40\n");
    PluginClientSettings settings;
    startWatching(settings);
    QSignalSpy changed(&settings, &PluginClientSettings::micVolumeChanged);

    QVERIFY(QFile::remove(environment.settingsFilePath()));
    // Removal counts as a change because the value falls from the stored 40 back to the default
    // 50.
    QTRY_COMPARE_WITH_TIMEOUT(changed.count(), 1, 10000);
    QCOMPARE(settings.micVolume(), 50);
    // The new file has to be noticed at a path where there was none a moment ago.
    replaceFile(environment.settingsFilePath(), "[Talk]\nMicVolume=60\n");
    QTRY_COMPARE_WITH_TIMEOUT(changed.count(), 2, 10000);
    QCOMPARE(settings.micVolume(), 60);
    // Written in place, as an editor may: the new file's own watch sees it.
    environment.writeSettingsFile("[Talk]\nMicVolume=65\n");
    QTRY_COMPARE_WITH_TIMEOUT(changed.count(), 3, 10000);
    QCOMPARE(settings.micVolume(), 65);
}

void TestOutsideChanges::hostileValueFromOutsideIsLeftOutUntilAWrite()
{
    TestEnvironment environment;
    PluginClientSettings settings;
    startWatching(settings);
    QSignalSpy changed(&settings, &PluginClientSettings::showCamNameChanged);

    // Qt would reserve room for 2^31 entries while reading the section and abort.
    const QByteArray hostile("[General]\nshowCamName=false\nStartUp=@Variant(\\0\\0\\0\\t\\x7f\\xff\\xff\\xff)\n");
    // The good key and the unreadable one share a section, which shows that one bad value must not
    // cost its neighbours.
    replaceFile(environment.settingsFilePath(), hostile);
    QTRY_COMPARE_WITH_TIMEOUT(changed.count(), 1, 10000);
    QCOMPARE(settings.showCamName(), false);
    // Left out in memory only: the read changes nothing on disk.
    QCOMPARE(QDir(environment.clientFolder()).entryList({"*.damaged-*"}, QDir::Files).size(), 0);
    QFile file(environment.settingsFilePath());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), hostile);
    QTest::qWait(kSettleMs);
    // The value that was left out stays in the file, and must not count as a fresh change on later
    // passes.
    QCOMPARE(changed.count(), 1);
    // The next write drops it, after keeping a copy of the file.
    settings.setMicVolume(3);
    QCOMPARE(QDir(environment.clientFolder()).entryList({"*.damaged-*"}, QDir::Files).size(), 1);
    QVERIFY(!environment.storedValue("StartUp").isValid());
    // The value that came from outside survives the rewrite; just the unreadable entry is dropped.
    QCOMPARE(environment.storedValue("showCamName").toString(), QString("false"));
}

void TestOutsideChanges::fifoInTheFilesPlaceIsNotOpened()
{
    TestEnvironment environment;
    environment.writeSettingsFile("[Talk]\nMicVolume=40\n");
    PluginClientSettings settings;
    startWatching(settings);
    QSignalSpy changed(&settings, &PluginClientSettings::micVolumeChanged);

    // Qt would wait for a writer to open the other end, and the client with it.
    const QString fifo = environment.clientFolder() + "/fifo";
    // Made under another name first and then renamed, so the watched path receives the finished
    // fifo in one step.
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QVERIFY(QFile::rename(environment.settingsFilePath(), environment.settingsFilePath() + ".old"));
    QVERIFY(QFile::rename(fifo, environment.settingsFilePath()));
    // The trace line proves that a pass met the fifo. Without waiting for it, the next check would
    // hold simply because nothing had happened yet.
    QTRY_VERIFY_WITH_TIMEOUT(!environment.traceLines().filter("is not a regular file").isEmpty(), 10000);
    // The last good value stays. A removed file would have given the default, 50.
    QCOMPARE(settings.micVolume(), 40);
    // A regular file in its place again is read.
    replaceFile(environment.settingsFilePath(), "[Talk]\nMicVolume=60\n");
    // A count of exactly one also shows that the fifo itself raised no signal.
    QTRY_COMPARE_WITH_TIMEOUT(changed.count(), 1, 10000);
    QCOMPARE(settings.micVolume(), 60);
}

void TestOutsideChanges::runningPageHearsAnotherProcess()
{
    TestEnvironment environment;
    // The page logs each volume it hears. 77 is only logged; 70 sets sawSeventy and writes 50, and
    // hearing that 50 ends the page with code 0. The flag is set before the assignment because the
    // assignment raises the same signal again.
    const QString pagePath = environment.path() + "/page.qml";
    // At 70 the person picks 50 again, the value the page showed before another client wrote 70.
    replaceFile(pagePath, "import QtQml 2.15\n"
                   "QtObject {\n"
                   "    property bool sawSeventy: false\n"
                   "    property Connections changes: Connections {\n"
                   "        target: clientSettings\n"
                   "        function onMicVolumeChanged() {\n"
                   "            console.log('heard micVolume ' + clientSettings.micVolume)\n"
                   "            if (clientSettings.micVolume === 70) { sawSeventy = true; clientSettings.micVolume = 50 }\n"
                   "            else if (sawSeventy) Qt.exit(0)\n"
                   "        }\n"
                   "    }\n"
                   "    property Timer ready: Timer { interval: 0; running: true; onTriggered: console.log('heard ready ' + clientSettings.micVolume) }\n"
                   "}\n");
    QProcess page;
    page.start(PLUGINHOST_PATH, {"--settings-dir", environment.path(), "run", pagePath});
    QByteArray seen;
    const QByteArray prefix("qml: heard ");
    // The zero-interval timer fires once the page's event loop runs. Other processes must not
    // write before that line, or their change could become part of the starting state.
    QTRY_COMPARE_WITH_TIMEOUT(linesStartingWith(&seen, page, prefix), QStringList{"ready 50"}, 30000);

    QCOMPARE(runHost(environment, {"set", "micVolume", "77"}), 0);
    // Waits for 77 to be heard, so that it cannot merge with the later 70 into one signal.
    QTRY_COMPARE_WITH_TIMEOUT(linesStartingWith(&seen, page, prefix).size(), 2, 10000);
    // This write and the next change the file but not the volume, so they must add no line to the
    // page's output.
    QCOMPARE(runHost(environment, {"eval", "clientSettings.setBookmarkSetting('lobby')"}), 0);
    QCOMPARE(runHost(environment, {"set", "showCamName", "false"}), 0);
    QCOMPARE(runHost(environment, {"set", "micVolume", "70"}), 0);
    QVERIFY(page.waitForFinished(30000));
    QCOMPARE(page.exitCode(), 0);
    // The complete list shows each value heard once and in order, including the page's own 50.
    QCOMPARE(linesStartingWith(&seen, page, prefix), (QStringList{"ready 50", "micVolume 77", "micVolume 70", "micVolume 50"}));
    QScopedPointer<QSettings> file(environment.openSettingsFile());
    QCOMPARE(file->value("Talk/MicVolume").toInt(), 50);
}

void TestOutsideChanges::monitorPrintsEachChangeOnce()
{
    TestEnvironment environment;
    QProcess monitor;
    monitor.start(PLUGINHOST_PATH, {"--settings-dir", environment.path(), "monitor", "micVolume", "micMute"});
    QVERIFY(monitor.waitForStarted());
    QByteArray seen;
    const QByteArray prefix("{\"name\":");
    // The monitor prints nothing until it watches; a change it reports shows that it does.
    bool watching = false;
    // Each try writes a new number, because setting the same volume again would be no change to
    // report. The loop ends at the first reported line.
    for (int volume = 1; !watching && volume <= 10; ++volume) {
        QCOMPARE(runHost(environment, {"set", "micVolume", QString::number(volume)}), 0);
        watching = QTest::qWaitFor([&] { return !linesStartingWith(&seen, monitor, prefix).isEmpty(); }, 5000);
    }
    QVERIFY(watching);
    QCOMPARE(linesStartingWith(&seen, monitor, prefix).size(), 1);
    // How many tries were needed is not known in advance. Clearing the buffer makes the totals
    // below start at zero.
    seen.clear();

    QCOMPARE(runHost(environment, {"set", "micVolume", "77"}), 0);
    QTRY_COMPARE_WITH_TIMEOUT(linesStartingWith(&seen, monitor, prefix).size(), 1, 10000);
    // Another preference and a key without a change signal: nothing to print.
    QCOMPARE(runHost(environment, {"set", "showCamName", "false"}), 0);
    QCOMPARE(runHost(environment, {"eval", "clientSettings.setBookmarkSetting('lobby')"}), 0);
    // A burst of syncs while the monitor cannot look: one line for each preference that changed.
    ::kill(monitor.processId(), SIGSTOP);
    // The writes go on while the monitor is stopped. When it resumes it finds 10 where it knew 77,
    // and a muted microphone.
    QCOMPARE(runHost(environment, {"eval", "for (var v = 1; v <= 10; ++v) clientSettings.micVolume = v; clientSettings.micMute = true"}), 0);
    ::kill(monitor.processId(), SIGCONT);
    // One line from 77 plus two from the burst; the writes to other keys added none.
    QTRY_COMPARE_WITH_TIMEOUT(linesStartingWith(&seen, monitor, prefix).size(), 3, 10000);
    // Removed, the file answers the defaults; written again, it is still watched.
    QVERIFY(QFile::remove(environment.settingsFilePath()));
    // Two more lines: the volume returns to 50 and the mute to false.
    QTRY_COMPARE_WITH_TIMEOUT(linesStartingWith(&seen, monitor, prefix).size(), 5, 10000);
    QCOMPARE(runHost(environment, {"set", "micVolume", "33"}), 0);
    QTRY_COMPARE_WITH_TIMEOUT(linesStartingWith(&seen, monitor, prefix).size(), 6, 10000);

    monitor.terminate();
    // The monitor has to end in an orderly way when asked to terminate; the checks that follow
    // tell this from being killed by the signal.
    QVERIFY(monitor.waitForFinished(30000));
    QCOMPARE(monitor.exitStatus(), QProcess::NormalExit);
    QCOMPARE(monitor.exitCode(), 0);
    // The shorter prefix catches any line that begins with a brace, so unexpected output of
    // another shape would show as well. It is cut off, which is why the expected texts lack their
    // opening brace.
    QCOMPARE(linesStartingWith(&seen, monitor, "{"),
             (QStringList{"\"name\":\"micVolume\",\"value\":77}", "\"name\":\"micVolume\",\"value\":10}",
                          "\"name\":\"micMute\",\"value\":true}", "\"name\":\"micVolume\",\"value\":50}",
                          "\"name\":\"micMute\",\"value\":false}", "\"name\":\"micVolume\",\"value\":33}"}));
}

void TestOutsideChanges::monitorRefusesUnknownNames()
{
    TestEnvironment environment;
    QProcess monitor;
    // The first name is valid; a single unknown one is enough to refuse the whole command.
    monitor.start(PLUGINHOST_PATH, {"--settings-dir", environment.path(), "monitor", "micVolume", "serverList"});
    // The process has to end by itself here, instead of staying to watch the valid name.
    QVERIFY(monitor.waitForFinished(30000));
    QCOMPARE(monitor.exitCode(), 2);
    QVERIFY(monitor.readAllStandardError().contains("'serverList' is no preference with a change signal"));
}

QTEST_GUILESS_MAIN(TestOutsideChanges)
#include "tst_outsidechanges.moc"
