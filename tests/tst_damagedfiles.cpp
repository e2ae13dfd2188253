#include "PluginClientSettings.h"
#include "TestEnvironment.h"

#include <QDir>
#include <QJSEngine>
#include <QMetaProperty>
#include <QProcess>
#include <QRandomGenerator>
#include <QtTest>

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
    void validFilesAreLeftAlone();
    void unwritableFolderKeepsValuesForTheSession();
    void fullDiskLeavesTheFileWhole();
    void fullDiskLeavesTheDefaultsFileWhole();
    void damagedContentIsCopiedOnceForItsOwner();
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
    settings.addLocalDB("/db/session");
    QCOMPARE(changed.count(), 1);
    QCOMPARE(settings.micVolume(), 12);
    QCOMPARE(settings.localDBList(), QStringList{"/db/session"});
    QVERIFY(environment.traceLines().filter("cannot be written").size() >= 2);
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
    QCOMPARE(host.exitCode(), 0);
    QCOMPARE(host.readAllStandardOutput(), QByteArray("100000\n"));

    QFile after(environment.settingsFilePath());
    QVERIFY(after.open(QIODevice::ReadOnly));
    QCOMPARE(after.readAll(), original);
    QVERIFY(environment.traceLines().filter("could not be written completely").size() >= 1);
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
    QVERIFY2(environment.traceLines().filter("defaults file").filter("could not be written completely").size() == 1, qPrintable(environment.traceLines().join("\n")));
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

QTEST_GUILESS_MAIN(TestDamagedFiles)
#include "tst_damagedfiles.moc"
