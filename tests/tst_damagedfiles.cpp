#include "object/PluginClientSettings.h"
#include "store/Settings.h"
#include "store/SettingsFileGate.h"
#include "TestEnvironment.h"

#include <QDir>
#include <QJSEngine>
#include <QMetaProperty>
#include <QProcess>
#include <QRandomGenerator>
#include <QtTest>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// Settings and defaults files that are damaged, hostile, unwritable or huge:
// every preference still reads, nothing crashes, a later write leaves a valid
// file, and what the person had in the damaged file is kept in a copy.
class TestDamagedFiles : public QObject
{
    Q_OBJECT

private slots:
    void everyPreferenceSurvives_data();
    void everyPreferenceSurvives();
    void hostileCountsDoNotAbort_data();
    void hostileCountsDoNotAbort();
    void hostileFilesLetTheHostStart_data();
    void hostileFilesLetTheHostStart();
    void byteOrderMarkKeepsTheFirstKeyAndTheText();
    void keyTwiceInASectionKeepsItsLastValue();
    void damagedCopiesAreTheNewestFew();
    void largeFilesAreKeptWhole_data();
    void largeFilesAreKeptWhole();
    void everyFileQtReadsIsListed_data();
    void everyFileQtReadsIsListed();
    void changedFilesPassTheGateBeforeEverySync_data();
    void changedFilesPassTheGateBeforeEverySync();
    void validFilesAreLeftAlone();
    void unwritableFolderKeepsValuesForTheSession();
    void folderAwayForAWhileLosesNoStoredEntry();
    void fullDiskLeavesTheFileWhole();
    void fullDiskLeavesTheDefaultsFileWhole();
    void damagedContentIsCopiedOnceForItsOwner();
    void fullDiskLeavesNoEmptyCopy();
    void passwordAppearsNowhere();
};

namespace {

QByteArray randomBytes(int size, quint32 seed)
{
    QRandomGenerator generator(seed);
    QByteArray bytes(size, Qt::Uninitialized);
    for (char& byte : bytes)
        byte = static_cast<char>(generator.generate() & 0xFF);
    return bytes;
}

QByteArray largeFile()
{
    QByteArray text("[General]\nshowCamName=false\n[Bulk]\n");
    for (int i = 0; text.size() < 10 * 1024 * 1024; ++i)
        text += "entry" + QByteArray::number(i) + "=" + QByteArray(100, 'v') + "\n";
    return text;
}

// Reads every property and the structured preferences; a crash fails the whole run.
int readEverything(PluginClientSettings& settings)
{
    const QMetaObject* meta = settings.metaObject();
    int read = 0;
    for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i) {
        meta->property(i).read(&settings);
        ++read;
    }
    settings.getStartupSetting("host");
    settings.getMatrixStartupSetting("host");
    settings.alarmLayoutSetting("user");
    settings.getBookmarkSetting();
    settings.getJoystickSetting();
    settings.getDisableAlarmNotificationList("station");
    settings.emapDraggerPosition();
    return read;
}

const QString kClientOrganisation = QStringLiteral("NORVANE Inc/HELM/Client/HELM2");
const QString kSettingsFile = kClientOrganisation + "/Quillmarsh.ini";
const QString kDefaultsFile = kClientOrganisation + "/Default.ini";
const QString kClientFallbackFile = kClientOrganisation + ".ini";
const QString kRegistryWow64File = QStringLiteral("SOFTWARE/Wow6432Node/NORVANE, Inc./HELM.conf");
const QString kRegistryFile = QStringLiteral("SOFTWARE/NORVANE, Inc./HELM.conf");
const QString kRegistryFallbackFile = QStringLiteral("SOFTWARE/Wow6432Node/NORVANE, Inc..conf");
// A list claiming 2^31 - 2^24 elements: Qt reserves room for them all and aborts.
const QByteArray kHostileList("\\0\\0\\0\\t\\x7f\\0\\0\\0)");

const QByteArray kByteOrderMark("\xef\xbb\xbf");

// A value the check reads differently from Qt unless it decodes as Qt does. After a byte-order
// mark Qt decodes the raw bytes C2 80 as one character, so the stream it reads is one byte
// shorter from there: read byte by byte, a list of a string and an empty list; read as Qt
// reads it, the string's length shrinks to 128 and the list of 2^31 - 2^24 hidden in it follows.
QByteArray hostileOnlyAsUtf8()
{
    QByteArray stream("\\0\\0\\0\\t\\0\\0\\0\\x2\\0\\0\\0\\n\\0\\0\\0\xc2\x80");
    stream += QByteArray(128, 'a') + "\\0\\0\\0\\t\\x7f\\0\\0\\0" + QByteArray(57, 'b');
    stream += "\\0\\0\\0\\t\\0\\0\\0\\0)";
    return "[General]\nStartUp=@Variant(" + stream + "\nshowCamName=false\n";
}


QStringList damagedCopies(const TestEnvironment& environment)
{
    return QDir(environment.clientFolder()).entryList({"*.damaged-*"}, QDir::Files);
}

} // namespace

void TestDamagedFiles::everyPreferenceSurvives_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("copyKept");
    const QList<QPair<QString, QString>> files{{"settings file", "Quillmarsh"}, {"defaults file", "Default"}};
    for (const auto& file : files) {
        const QByteArray name = file.first.toUtf8();
        QTest::newRow(name + ", random bytes") << file.second << randomBytes(4096, 7) << true;
        QTest::newRow(name + ", truncated line") << file.second << QByteArray("[General]\nshowCamName=false\nExportPa") << true;
        QTest::newRow(name + ", cut line in a later section") << file.second << QByteArray("[General]\nshowCamName=false\n\n[LastLogin]\nIP=10.0.0.9\nUser=operator\nPa") << true;
        QTest::newRow(name + ", truncated section") << file.second << QByteArray("[General]\nshowCamName=false\n[Tal") << true;
        QTest::newRow(name + ", broken variant") << file.second << QByteArray("[General]\nshowCamName=false\nBookmark=@Variant(zzzz)\nStartUp=@Variant(\\0\\0\\0\\b\\0\\0\\0\\x1\\0)\n") << true;
        QTest::newRow(name + ", unterminated variant") << file.second << QByteArray("[General]\nStartUp=@Variant(\\0\\0\\0\\b\\0\\0\n") << false;
        QTest::newRow(name + ", empty") << file.second << QByteArray() << false;
        QTest::newRow(name + ", 10 MB") << file.second << largeFile() << false;
        QTest::newRow(name + ", a folder in its place") << file.second << QByteArray("<dir>") << false;
    }
}

void TestDamagedFiles::everyPreferenceSurvives()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, content);
    QFETCH(bool, copyKept);
    TestEnvironment environment;
    const QString path = environment.settingsFilePath(file);
    if (content == "<dir>")
        QVERIFY(QDir().mkpath(path));
    else
        environment.writeSettingsFile(content, file);

    {
        PluginClientSettings settings;
        settings.Init(nullptr);
        QCOMPARE(readEverything(settings), 44);
        settings.setExportBeforeAlarmMinutes(17);
        settings.setStartupSetting("host", QVariantMap{{"layout", "after"}});
        QCOMPARE(settings.exportBeforeAlarmMinutes(), 17);
    }
    const QStringList copies = damagedCopies(environment);
    QCOMPARE(copies.size(), copyKept ? 1 : 0);
    if (copyKept) {
        QFile copy(environment.clientFolder() + "/" + copies.first());
        QVERIFY(copy.open(QIODevice::ReadOnly));
        QCOMPARE(copy.readAll(), content);
        QVERIFY(environment.traceLines().filter("a copy is kept as").size() == 1);
    }
    if (file == "Quillmarsh" && content != "<dir>") {
        // The rewrite succeeded: the trace says nothing of changes kept for this session only.
        QVERIFY2(environment.traceLines().filter("Settings::sync").isEmpty(), qPrintable(environment.traceLines().join('\n')));
        QScopedPointer<QSettings> written(environment.openSettingsFile());
        QCOMPARE(written->status(), QSettings::NoError);
        QCOMPARE(written->value("ExportBeforeAlarmMinutes").toInt(), 17);
        QCOMPARE(written->value("StartUp").toMap().size(), 1);
    }
}

void TestDamagedFiles::hostileCountsDoNotAbort_data()
{
    QTest::addColumn<QByteArray>("line");
    // Counts and lengths far beyond the data: Qt would reserve room for them all and abort.
    QTest::newRow("list count") << QByteArray("StartUp=@Variant(\\0\\0\\0\\t\\x7f\\xff\\xff\\xff)");
    QTest::newRow("map count") << QByteArray("JoystickSetting=@Variant(\\0\\0\\0\\b\\x7f\\xff\\xff\\xff)");
    QTest::newRow("string list count") << QByteArray("Bookmark=@Variant(\\0\\0\\0\\v\\x7f\\xff\\xff\\xff)");
    QTest::newRow("nested in a map") << QByteArray("StartUp=@Variant(\\0\\0\\0\\b\\0\\0\\0\\x1\\0\\0\\0\\x2\\0h\\0\\0\\0\\t\\x7f\\xff\\xff\\xff)");
    QTest::newRow("user type by name") << QByteArray("Bookmark=@Variant(\\0\\0\\0\\x7f\\0\\0\\0\\fQVariantList\\x7f\\xff\\xff\\xff)");
    QTest::newRow("date-time form holding a list") << QByteArray("Bookmark=@DateTime(\\0\\0\\0\\t\\0\\x7f\\xff\\xff\\xff)");
    QTest::newRow("element of a string list") << QByteArray("Bookmark=plain, @Variant(\\0\\0\\0\\t\\x7f\\xff\\xff\\xff)");
    QTest::newRow("quoted") << QByteArray("Bookmark=\"@Variant(\\0\\0\\0\\t\\x7f\\xff\\xff\\xff)\"");
    // Read as a null zone, which Qt dereferences when it writes the file back.
    QTest::newRow("date-time in a zone that does not exist")
        << QByteArray("ShowAlarmNotificationExpireTime=@DateTime(\\0\\0\\0\\x10\\0\\0\\0\\0\\0\\0%\\x8dr\\0\\0\\0\\0\\x3\\0\\0\\0\\x2\\0x)");
}

void TestDamagedFiles::hostileCountsDoNotAbort()
{
    QFETCH(QByteArray, line);
    TestEnvironment environment;
    environment.writeSettingsFile("[General]\nshowCamName=false\n" + line + "\nfisheyeQuickMoveDelta=4\n");
    PluginClientSettings settings;
    settings.Init(nullptr);
    QCOMPARE(readEverything(settings), 44);
    QCOMPARE(settings.showCamName(), false);
    QCOMPARE(settings.fisheyeQuickMoveDelta(), 4);
    settings.setMicVolume(3);
    QCOMPARE(damagedCopies(environment).size(), 1);
}



void TestDamagedFiles::hostileFilesLetTheHostStart_data()
{
    QTest::addColumn<QVariantMap>("planted");
    QTest::addColumn<bool>("xdgFolders");
    QTest::addColumn<QString>("property");
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QString>("tracedFile");
    QTest::addColumn<QString>("traced");
    const QByteArray fifo("<fifo>");
    const QByteArray hostileStartUp = "[General]\nStartUp=@Variant(" + kHostileList + "\nshowCamName=false\n";
    const QByteArray hostileRegistry = "[General]\nLANGUAGE_ID=@Variant(" + kHostileList + "\nHELM2_CLIENT_VER=2.5.1.7\n";
    const QString removed = QStringLiteral("values left out in memory, the file keeps them: damaged: [%1]");
    const QString notRegular = QStringLiteral("is not a regular file");
    const QString tooLarge = QStringLiteral("does not fit in memory");
    // The settings folder is given to the host, or Qt's own XDG folders are used: the first for
    // the files the client writes, every one for what it reads.
    const auto row = [](const char* name, const QString& file, const QByteArray& content, const QString& property,
                        const QByteArray& answer, const QString& traced, bool xdgFolders = false) {
        QTest::newRow(name) << QVariantMap{{file, content}} << xdgFolders << property << answer << file << traced;
    };

    row("settings file, escaped at-sign", kSettingsFile,
        "[General]\nStartUp=\\x40Variant(" + kHostileList + "\nshowCamName=false\n", "showCamName", "false",
        removed.arg("StartUp"));
    row("settings file, octal escapes", kSettingsFile,
        "[General]\nStartUp=\\100\\126ariant(" + kHostileList + "\nshowCamName=false\n", "showCamName", "false",
        removed.arg("StartUp"));
    row("settings file, byte-order mark", kSettingsFile, kByteOrderMark + hostileOnlyAsUtf8(), "showCamName", "false",
        removed.arg("StartUp"));
    // A QSettings that reads a file starting with the mark decodes all its files as UTF-8; whether
    // the store's does depends on which object read the fallback file first, so both readings count.
    row("settings file, in a section", kSettingsFile,
        "[General]\nshowCamName=false\n[Layout]\nAlarmLayoutSetting=@Variant(" + kHostileList + "\n", "showCamName",
        "false", removed.arg("Layout/AlarmLayoutSetting"));
    row("defaults file", kDefaultsFile, "[General]\nStartUp=@Variant(" + kHostileList + "\nSnapshotFormat=PNG\n",
        "snapshotFormat", "\"PNG\"", removed.arg("StartUp"));
    // Qt reads it for the settings file and the defaults file alike, and still does once repaired.
    row("organisation-level fallback file", kClientFallbackFile, hostileStartUp, "showCamName", "false",
        removed.arg("StartUp"));
    row("organisation-level fallback file, second XDG folder", "second/" + kClientFallbackFile, hostileStartUp,
        "showCamName", "false", removed.arg("StartUp"), true);
    row("registry stand-in", kRegistryWow64File, hostileRegistry, "helm2Version", "\"2.5.1.7\"",
        removed.arg("LANGUAGE_ID"));
    row("registry stand-in, plain key path", kRegistryFile, hostileRegistry, "helm2Version", "\"2.5.1.7\"",
        removed.arg("LANGUAGE_ID"));
    row("registry organisation-level fallback file", kRegistryFallbackFile, hostileRegistry, "helm2Version",
        "\"2.5.1.7\"", removed.arg("LANGUAGE_ID"));

    row("settings file, a FIFO", kSettingsFile, fifo, "showCamName", "true", notRegular);
    row("settings file, a FIFO, first XDG folder", "first/" + kSettingsFile, fifo, "showCamName", "true", notRegular,
        true);
    row("settings file, a device", kSettingsFile, "<device>", "showCamName", "true", notRegular);
    row("defaults file, a FIFO", kDefaultsFile, fifo, "snapshotFormat", "\"JPG\"", notRegular);
    row("organisation-level fallback file, a FIFO", kClientFallbackFile, fifo, "snapshotFormat", "\"JPG\"",
        notRegular);
    row("registry stand-in, a FIFO", kRegistryWow64File, fifo, "helm2Version", "\"0.0.0.0\"", notRegular);
    row("registry organisation-level fallback file, a FIFO", kRegistryFallbackFile, fifo, "helm2Version",
        "\"0.0.0.0\"", notRegular);

    // Qt reads a whole file into memory and parses a section it reads into many times its size.
    row("settings file, a gigabyte", kSettingsFile, "<gigabyte>", "showCamName", "true", tooLarge);
    row("organisation-level fallback file, a gigabyte", kClientFallbackFile, "<gigabyte>", "showCamName", "true",
        tooLarge);
    row("registry stand-in, a gigabyte", kRegistryWow64File, "<gigabyte>", "helm2Version", "\"0.0.0.0\"", tooLarge);
}

void TestDamagedFiles::hostileFilesLetTheHostStart()
{
    QFETCH(QVariantMap, planted);
    QFETCH(bool, xdgFolders);
    QFETCH(QString, property);
    QFETCH(QString, tracedFile);
    QFETCH(QString, traced);
    TestEnvironment environment;
    for (auto file = planted.constBegin(); file != planted.constEnd(); ++file) {
        const QString path = environment.path() + "/" + file.key();
        const QByteArray content = file.value().toByteArray();
        QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
        if (content == "<fifo>") {
            QCOMPARE(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        } else if (content == "<device>") {
            QVERIFY(QFile::link("/dev/zero", path));
        } else if (content == "<gigabyte>") {
#if defined(__SANITIZE_ADDRESS__)
            QSKIP("without the address-space cap a gigabyte fits in memory");
#endif
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("[General]\nshowCamName=false\nHELM2_CLIENT_VER=2.5.1.7\n");
            QVERIFY(file.resize(qint64(1) << 30));
        } else {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(content);
        }
    }

    // In a host of its own, so that an abort or a hang fails this case only; its address space is
    // capped (where no sanitizer reserves its own) so that a hostile count fails fast.
#if defined(__SANITIZE_ADDRESS__)
    QString command;
#else
    QString command = QStringLiteral("ulimit -v 400000; ");
#endif
    QProcessEnvironment variables = QProcessEnvironment::systemEnvironment();
    if (xdgFolders) {
        variables.insert("XDG_CONFIG_HOME", environment.path() + "/home");
        variables.insert("XDG_CONFIG_DIRS", environment.path() + "/first:" + environment.path() + "/second");
        command += QString("exec '%1' get %2").arg(PLUGINHOST_PATH, property);
    } else {
        command += QString("exec '%1' --settings-dir '%2' get %3").arg(PLUGINHOST_PATH, environment.path(), property);
    }
    QProcess host;
    host.setProcessEnvironment(variables);
    host.start("/bin/sh", {"-c", command});
    const bool finished = host.waitForFinished(10000);
    if (!finished)
        host.kill();
    QVERIFY2(finished, "the host did not finish");
    QCOMPARE(host.exitStatus(), QProcess::NormalExit);
    QCOMPARE(host.exitCode(), 0);
    QTEST(host.readAllStandardOutput().trimmed(), "answer");
    const QStringList lines = environment.traceLines().filter(environment.path() + "/" + tracedFile).filter(traced);
    QVERIFY2(!lines.isEmpty(), qPrintable(environment.traceLines().join('\n')));
    QVERIFY(lines.first().startsWith("ClientSettings 2 "));
}

void TestDamagedFiles::everyFileQtReadsIsListed_data()
{
    QTest::addColumn<QString>("organisation");
    QTest::addColumn<QString>("application");
    QTest::addColumn<int>("format");
    QTest::addColumn<QStringList>("files");
    QTest::newRow("settings file") << kClientOrganisation << "Quillmarsh" << int(QSettings::IniFormat)
                                   << QStringList{kSettingsFile, kClientFallbackFile};
    QTest::newRow("defaults file") << kClientOrganisation << "Default" << int(QSettings::IniFormat)
                                   << QStringList{kDefaultsFile, kClientFallbackFile};
    QTest::newRow("registry stand-in") << "SOFTWARE/Wow6432Node/NORVANE, Inc." << "HELM" << int(QSettings::NativeFormat)
                                       << QStringList{kRegistryWow64File, kRegistryFallbackFile};
}

void TestDamagedFiles::everyFileQtReadsIsListed()
{
    QFETCH(QString, organisation);
    QFETCH(QString, application);
    QFETCH(int, format);
    QFETCH(QStringList, files);
    TestEnvironment environment;
    const auto settingsFormat = static_cast<QSettings::Format>(format);
    const QStringList listed = SettingsFileGate::filesQtReads(settingsFormat, organisation, application);
    QStringList expected;
    for (const QString& file : files)
        expected.append(environment.path() + "/" + file);
    QCOMPARE(listed, expected);
    // Qt really reads each: a key planted in each file shows through one object.
    for (int i = 0; i < listed.size(); ++i) {
        QVERIFY(QDir().mkpath(QFileInfo(listed.at(i)).absolutePath()));
        QSettings(listed.at(i), settingsFormat).setValue(QString("planted%1").arg(i), i);
    }
    const QSettings reader(settingsFormat, QSettings::SystemScope, organisation, application);
    for (int i = 0; i < listed.size(); ++i)
        QCOMPARE(reader.value(QString("planted%1").arg(i)), QVariant(i));
}

void TestDamagedFiles::changedFilesPassTheGateBeforeEverySync_data()
{
    QTest::addColumn<QByteArray>("replacement");
    QTest::addColumn<int>("micVolume");
    QTest::newRow("hostile value") << "[General]\nStartUp=@Variant(" + kHostileList + "\n[Talk]\nMicVolume=20\n" << 20;
    QTest::newRow("FIFO") << QByteArray() << 10;
}

// Another client puts what the gate keeps out into the file of a running object: its next sync (here a reader
// that syncs first) must not take it from Qt. Run in a child, so that an abort or a hang fails the row alone.
void TestDamagedFiles::changedFilesPassTheGateBeforeEverySync()
{
    QFETCH(QByteArray, replacement);
    QFETCH(int, micVolume);
    TestEnvironment environment;
    PluginClientSettings settings;
    settings.Init(nullptr);
    settings.setMicVolume(10);

    const QString file = environment.settingsFilePath();
    const QString written = file + ".new";
    if (replacement.isEmpty()) {
        QVERIFY(mkfifo(QFile::encodeName(written).constData(), 0600) == 0);
    } else {
        QFile text(written);
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write(replacement);
    }
    QVERIFY(::rename(QFile::encodeName(written).constData(), QFile::encodeName(file).constData()) == 0);

    const pid_t child = fork();
    if (child == 0) {
        alarm(10);
        settings.vcaAutoUpdateFrequency();
        settings.getStartupSetting("host");
        _exit(settings.micVolume() == micVolume ? 0 : 3);
    }
    int status = 0;
    QCOMPARE(waitpid(child, &status, 0), child);
    QVERIFY2(WIFEXITED(status), qPrintable(QString("ended by signal %1").arg(WTERMSIG(status))));
    QCOMPARE(WEXITSTATUS(status), 0);
}

void TestDamagedFiles::validFilesAreLeftAlone()
{
    TestEnvironment environment;
    {
        PluginClientSettings settings;
        settings.Init(nullptr);
        QJSEngine engine;
        settings.setBookmarkSetting(QVariant::fromValue(engine.evaluate(
            "({ text: 'a,b;c=d \"q\" \\\\ ünï', list: [1, 2.5, true, null, 'x'], when: new Date(0), nested: { deep: [[], {}] } })")));
        settings.setStartupSetting("host, with comma", QVariantMap{{"rules", QVariantList{QString(300, QChar(0x263A))}}});
        settings.setShowAlarmNotificationExpireTime(QDateTime::currentDateTime());
        settings.setViewCellDisplayOptions(settings.viewCellDisplayOptions());
        settings.addDisplayGPSes({"a", "b, c"});
        settings.setLastLoginPass("pass");
    }
    const auto bookmarkLine = [&environment] {
        QFile file(environment.settingsFilePath());
        file.open(QIODevice::ReadOnly);
        for (const QByteArray& line : file.readAll().split('\n')) {
            if (line.startsWith("Bookmark="))
                return line;
        }
        return QByteArray();
    };
    const QByteArray before = bookmarkLine();
    QVERIFY(!before.isEmpty());
    PluginClientSettings reopened;
    reopened.Init(nullptr);
    readEverything(reopened);
    QCOMPARE(reopened.getBookmarkSetting().toMap().value("list").toList().size(), 5);
    QCOMPARE(reopened.getStartupSetting("host, with comma").toMap().value("rules").toList().first().toString().size(), 300);
    QVERIFY(damagedCopies(environment).isEmpty());
    QCOMPARE(bookmarkLine(), before);
}

void TestDamagedFiles::unwritableFolderKeepsValuesForTheSession()
{
    TestEnvironment environment;
    // A file where the settings folder should be: nothing can be written, not even by root.
    QDir(environment.clientFolder()).removeRecursively();
    QFile blocker(environment.clientFolder());
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    PluginClientSettings settings;
    settings.Init(nullptr);
    QSignalSpy changed(&settings, &PluginClientSettings::micVolumeChanged);
    settings.setMicVolume(12);
    QSignalSpy added(&settings, &PluginClientSettings::addLocalDBResp);
    settings.addLocalDB("/db/session");
    // Kept for the session, but not stored: nothing announces it as a change.
    QCOMPARE(changed.count(), 0);
    QCOMPARE(settings.micVolume(), 12);
    QVERIFY(environment.traceLines().filter("Change not stored").size() >= 2);
    // A whole list built on a file that cannot be read would replace the stored one once the folder is back.
    QCOMPARE(settings.localDBList(), QStringList());
    QCOMPARE(added.count(), 1);
    QCOMPARE(added.first().first().toBool(), false);
    QVERIFY(environment.traceLines().filter("cannot be written").size() >= 1);
    QCOMPARE(environment.traceLines().filter("SettingsFile, settings file").filter("the update is not made: the file cannot be read").size(), 1);
}

void TestDamagedFiles::folderAwayForAWhileLosesNoStoredEntry()
{
    TestEnvironment environment;
    PluginClientSettings settings;
    settings.Init(nullptr);
    settings.addLocalDB("/db/a");
    settings.setStartupSetting("host-a", QVariantMap{{"layout", "a"}});

    // A file in the folder's place for a while, as a share that went away would leave it: the store reads
    // nothing, and what is updated meanwhile must not replace what is stored.
    const QString folder = environment.clientFolder();
    QVERIFY(QDir().rename(folder, folder + ".away"));
    QFile blocker(folder);
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    settings.addLocalDB("/db/b");
    settings.setStartupSetting("host-b", QVariantMap{{"layout", "b"}});
    settings.setMicVolume(12);
    QVERIFY(QFile::remove(folder));
    QVERIFY(QDir().rename(folder + ".away", folder));

    settings.addLocalDB("/db/c");
    QScopedPointer<QSettings> file(environment.openSettingsFile());
    QCOMPARE(file->value("LocalDB/LocalDBPath").toMap().keys(), (QStringList{"/db/a", "/db/c"}));
    QCOMPARE(file->value("StartUp").toMap().keys(), QStringList{"host-a"});
    QCOMPARE(file->value("Talk/MicVolume").toInt(), 12);
}

void TestDamagedFiles::fullDiskLeavesTheFileWhole()
{
    TestEnvironment environment;
    environment.writeSettingsFile("[General]\nshowCamName=false\nfisheyeQuickMoveDelta=3\n");
    QFile before(environment.settingsFilePath());
    QVERIFY(before.open(QIODevice::ReadOnly));
    const QByteArray original = before.readAll();
    before.close();

    // A file-size limit of 16 KiB stands in for a full disk; the limit's signal is ignored
    // so that the write fails with an error instead of ending the process.
    QProcess host;
    host.start("/bin/sh", {"-c", QString("trap '' XFSZ; ulimit -f 16; exec '%1' --settings-dir '%2' eval "
                                         "'clientSettings.setBookmarkSetting(\"x\".repeat(100000)); "
                                         "clientSettings.getBookmarkSetting().length'")
                                     .arg(PLUGINHOST_PATH, environment.path())});
    QVERIFY(host.waitForFinished(30000));
    QCOMPARE(host.exitStatus(), QProcess::NormalExit);
    // The value stays in memory only: the host reports that, not what the expression answers.
    QCOMPARE(host.exitCode(), 1);
    QCOMPARE(host.readAllStandardOutput(), QByteArray());
    QVERIFY(host.readAllStandardError().contains("a change was not stored"));

    QFile after(environment.settingsFilePath());
    QVERIFY(after.open(QIODevice::ReadOnly));
    QCOMPARE(after.readAll(), original);
    QVERIFY(environment.traceLines().filter("cannot be written: File too large").size() >= 1);
}

void TestDamagedFiles::fullDiskLeavesTheDefaultsFileWhole()
{
    TestEnvironment environment;
    environment.setRegistryValues(true, {{"LANGUAGE_ID", 1031}, {"HELM2_CLIENT_VER", "2.1.0.7"}});
    // Just below the 16 KiB limit, so that only the rewrite with the new values crosses it.
    QByteArray original("[General]\nSnapshotFormat=PNG\n\n[Bulk]\n");
    for (int i = 0; original.size() < 16200; ++i)
        original += "entry" + QByteArray::number(i) + "=" + QByteArray(100, 'v') + "\n";
    original += "\n[LastLogin]\nUser=installer\n";
    environment.writeSettingsFile(original, "Default");

    // The installer's language and version are new to the file: the provider writes it at construction.
    QProcess host;
    host.start("/bin/sh", {"-c", QString("trap '' XFSZ; ulimit -f 16; exec '%1' --settings-dir '%2' get snapshotFormat")
                                     .arg(PLUGINHOST_PATH, environment.path())});
    QVERIFY(host.waitForFinished(30000));
    QCOMPARE(host.exitStatus(), QProcess::NormalExit);

    QFile after(environment.defaultsFilePath());
    QVERIFY(after.open(QIODevice::ReadOnly));
    QCOMPARE(after.readAll(), original);
    QVERIFY2(environment.traceLines().filter("Default.ini) cannot be written: File too large").size() == 1,
             qPrintable(environment.traceLines().join("\n")));
}

void TestDamagedFiles::damagedContentIsCopiedOnceForItsOwner()
{
    TestEnvironment environment;
    const QByteArray damaged("[General]\nshowCamName=false\nExportPa");
    // A file nobody can mend (read-only for the client, say) is damaged again at every start.
    for (const QByteArray& content : {damaged, damaged, damaged, damaged + "th"}) {
        environment.writeSettingsFile(content);
        PluginClientSettings settings;
        settings.Init(nullptr);
        readEverything(settings);
        settings.setMicVolume(settings.micVolume() + 1);
    }
    QCOMPARE(damagedCopies(environment).size(), 2);
    for (const QString& name : damagedCopies(environment)) {
        const QFileInfo copy(environment.clientFolder() + "/" + name);
        QCOMPARE(copy.permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
                 QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    QCOMPARE(environment.traceLines().filter("a copy is kept as").size(), 2);
    QCOMPARE(environment.traceLines().filter("is kept from before").size(), 2);
}

void TestDamagedFiles::fullDiskLeavesNoEmptyCopy()
{
    TestEnvironment environment;
    const QByteArray damaged("[General]\nshowCamName=false\n\n[LastLogin]\nIP=10.0.0.1\nUser=operator\nPa");
    environment.writeSettingsFile(damaged);
    // Three starts on a full disk, a file-size limit of 0 standing in for it, then one with room again.
    for (const char* limit : {"0", "0", "0", "unlimited"}) {
        QProcess host;
        host.start("/bin/sh", {"-c", QString("trap '' XFSZ; ulimit -f %1; exec '%2' --settings-dir '%3' set micVolume 5")
                                         .arg(QLatin1String(limit), PLUGINHOST_PATH, environment.path())});
        QVERIFY(host.waitForFinished(30000));
        QCOMPARE(host.exitStatus(), QProcess::NormalExit);
    }
    QCOMPARE(damagedCopies(environment).size(), 1);
    QFile copy(environment.clientFolder() + "/" + damagedCopies(environment).first());
    QVERIFY(copy.open(QIODevice::ReadOnly));
    QCOMPARE(copy.readAll(), damaged);
    QCOMPARE(environment.traceLines().filter("a copy is kept as").size(), 1);
}

void TestDamagedFiles::passwordAppearsNowhere()
{
    TestEnvironment environment;
    const QByteArray password = "Tr0ub4dor&3-secret";
    QProcess host;
    for (const QStringList& command : {QStringList{"set", "lastLoginPass", password}, QStringList{"list"},
                                       QStringList{"get", "lastLoginPass"}}) {
        host.start(PLUGINHOST_PATH, QStringList{"--settings-dir", environment.path()} + command);
        QVERIFY(host.waitForFinished(30000));
        QVERIFY(!host.readAllStandardOutput().contains(password));
        QVERIFY(!host.readAllStandardError().contains(password));
    }
    for (const QString& name : QDir(environment.path()).entryList(QDir::Files) +
                                   QDir(environment.clientFolder()).entryList(QDir::Files)) {
        QFile file(QDir(environment.clientFolder()).exists(name) ? environment.clientFolder() + "/" + name
                                                                  : environment.path() + "/" + name);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY2(!file.readAll().contains(password), qPrintable(name));
    }
}


void TestDamagedFiles::largeFilesAreKeptWhole_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<int>("otherKeys");
    QTest::newRow("140,000 commas in a quoted text") << "SnapshotFormat" << QVariant(QString(140000, ',')) << 0;
    QStringList ids;
    for (int i = 0; i < 132000; ++i)
        ids.append(QString::number(i));
    QTest::newRow("a list of 132,000 elements") << "GPSDisplayList/GPS" << QVariant(ids) << 0;
    QTest::newRow("a 20 MB text") << "ExportFormat" << QVariant(QString(20 << 20, 'x')) << 0;
    QTest::newRow("300,000 keys") << "showCamName" << QVariant(false) << 300000;
}

void TestDamagedFiles::largeFilesAreKeptWhole()
{
    QFETCH(QString, key);
    QFETCH(QVariant, value);
    QFETCH(int, otherKeys);
    TestEnvironment environment;
    {
        Settings store(QSettings::IniFormat, QSettings::SystemScope, "NORVANE Inc/HELM/Client/HELM2", "Quillmarsh");
        store.setValue(key, value);
        for (int i = 0; i < otherKeys; ++i)
            store.setValue(QString("Bulk/k%1").arg(i), i);
        store.sync();
        QVERIFY2(store.writeProblem().isEmpty(), qPrintable(store.writeProblem()));
    }
    // What the store wrote, a later start reads and writes again whole.
    Settings store(QSettings::IniFormat, QSettings::SystemScope, "NORVANE Inc/HELM/Client/HELM2", "Quillmarsh");
    QCOMPARE(store.value(key), value);
    store.setValue("Talk/MicVolume", 9);
    store.sync();
    QVERIFY2(store.writeProblem().isEmpty(), qPrintable(store.writeProblem()));
    QCOMPARE(environment.storedValue(key).toString(), value.toString());
    if (otherKeys > 0) {
        const QScopedPointer<QSettings> reader(environment.openSettingsFile());
        reader->beginGroup("Bulk");
        QCOMPARE(reader->childKeys().size(), otherKeys);
    }
    QVERIFY(environment.traceLines().filter(" 2 ").isEmpty());
}

void TestDamagedFiles::byteOrderMarkKeepsTheFirstKeyAndTheText()
{
    TestEnvironment environment;
    // Qt's own reader keeps the mark in the first key's name, and then writes its text in UTF-8 without the mark,
    // which the next reader takes for Latin-1.
    environment.writeSettingsFile("\xEF\xBB\xBFshowCamName=false\n[LastLogin]\nUser=J\xC3\xBCrgen\n");
    const QString user = QString::fromUtf8("J\xC3\xBCrgen");
    Settings store(QSettings::IniFormat, QSettings::SystemScope, "NORVANE Inc/HELM/Client/HELM2", "Quillmarsh");
    QCOMPARE(store.value("showCamName").toString(), QString("false"));
    QCOMPARE(store.value("LastLogin/User").toString(), user);
    store.setValue("Talk/MicVolume", 1);
    store.sync();
    QFile file(environment.settingsFilePath());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray written = file.readAll();
    QVERIFY(!written.startsWith("\xEF\xBB\xBF"));
    QVERIFY2(written.contains("User=J\\xfcrgen\n"), written.constData());
    QCOMPARE(environment.storedValue("showCamName").toString(), QString("false"));
    QCOMPARE(environment.storedValue("LastLogin/User").toString(), user);
}

void TestDamagedFiles::keyTwiceInASectionKeepsItsLastValue()
{
    TestEnvironment environment;
    // The last line is the one Qt reads, and Qt could not read it safely.
    environment.writeSettingsFile("[Talk]\nMicVolume=10\nMicMute=true\nMicVolume=@Variant(\\0\\0\\0\\t\\x7f\\xff\\xff\\xff)\n");
    {
        Settings store(QSettings::IniFormat, QSettings::SystemScope, "NORVANE Inc/HELM/Client/HELM2", "Quillmarsh");
        QVERIFY(!store.value("Talk/MicVolume").isValid());
        store.setValue("Sound/ViewCellOutputVolume", 5);
        store.sync();
    }
    // Its stale earlier value never comes back, neither before nor after a write.
    QVERIFY(!environment.storedValue("Talk/MicVolume").isValid());
    QCOMPARE(environment.storedValue("Talk/MicMute").toString(), QString("true"));
}

void TestDamagedFiles::damagedCopiesAreTheNewestFew()
{
    TestEnvironment environment;
    // Each copy may hold the remembered password: five damaged contents leave the newest three.
    for (int i = 0; i < 5; ++i) {
        environment.writeSettingsFile("[General]\nshowCamName=false\nline " + QByteArray::number(i) + " without a value\n");
        Settings store(QSettings::IniFormat, QSettings::SystemScope, "NORVANE Inc/HELM/Client/HELM2", "Quillmarsh");
        store.setValue("Talk/MicVolume", i);
        store.sync();
        QTest::qWait(2);
    }
    const QStringList copies = damagedCopies(environment);
    QCOMPARE(copies.size(), 3);
    for (int i = 2; i < 5; ++i) {
        const QByteArray content = "line " + QByteArray::number(i) + " without a value";
        QVERIFY2(std::any_of(copies.cbegin(), copies.cend(),
                             [&](const QString& name) {
                                 QFile copy(environment.clientFolder() + "/" + name);
                                 return copy.open(QIODevice::ReadOnly) && copy.readAll().contains(content);
                             }),
                 content.constData());
    }
}

QTEST_GUILESS_MAIN(TestDamagedFiles)
#include "tst_damagedfiles.moc"
