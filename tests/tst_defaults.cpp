/*
 * Feeds the client's default settings with registry values, environment variables and a defaults
 * file, then checks what the getters return, what lands in the file and what is traced. Each test
 * sets up its own TestEnvironment and puts its input in place before it builds the settings
 * object, since that object works from what it finds then. Tests with a partner ending in _data
 * run once per row and fetch their columns by name. Results are read back through the object,
 * through a separate QSettings on the defaults file, or from the captured trace lines.
 */
#include "defaults/DefaultClientSettings.h"
#include "object/PluginClientSettings.h"
#include "TestEnvironment.h"

#include <QFile>
#include <QtTest>

#include <sys/stat.h>

class TestDefaults : public QObject
{
    Q_OBJECT

private slots:
    void installerLanguageIsMapped_data();
    void installerLanguageIsMapped();
    void versionComesFromTheRegistry();
    void defaultsFileIsWrittenOnlyWhenAValueDiffers();
    void missingRegistryValuesAreTraced();
    void builtInValuesAnswerAnEmptyDefaultsFile_data();
    void builtInValuesAnswerAnEmptyDefaultsFile();
    void defaultsFileValuesWin();
    void nvrMarker_data();
    void nvrMarker();
    void foldersFollowTheEnvironment_data();
    void foldersFollowTheEnvironment();
    void folderWithoutWindowsVariables();
};

void TestDefaults::installerLanguageIsMapped_data()
{
    // Each row pairs an installer language id with the client's own language number. The ids 1033,
    // 1234 and an absent value all give 31, so 31 is also the fallback; 2052 is mapped on purpose
    // to 0 and must not drop into that fallback.
    QTest::addColumn<QVariant>("languageId");
    QTest::addColumn<int>("language");
    QTest::newRow("Chinese (Taiwan)") << QVariant(1028) << 25;
    QTest::newRow("Czech") << QVariant(1029) << 28;
    QTest::newRow("German") << QVariant(1031) << 42;
    QTest::newRow("French") << QVariant(1036) << 37;
    QTest::newRow("Italian") << QVariant(1040) << 58;
    QTest::newRow("Japanese") << QVariant(1041) << 59;
    QTest::newRow("Russian") << QVariant(1049) << 96;
    QTest::newRow("Persian") << QVariant(1065) << 89;
    QTest::newRow("Chinese (PRC) is any language") << QVariant(2052) << 0;
    QTest::newRow("Portuguese") << QVariant(2070) << 91;
    QTest::newRow("Spanish") << QVariant(3082) << 111;
    QTest::newRow("English") << QVariant(1033) << 31;
    QTest::newRow("unknown id") << QVariant(1234) << 31;
    QTest::newRow("absent") << QVariant() << 31;
}

void TestDefaults::installerLanguageIsMapped()
{
    QFETCH(QVariant, languageId);
    TestEnvironment environment;
    // The "absent" row carries an invalid QVariant, and for it the registry value is not set at
    // all, which is a different case from setting an id the mapping doesn't know.
    if (languageId.isValid())
        environment.setRegistryValues(true, {{"LANGUAGE_ID", languageId}});
    DefaultClientSettings defaults;
    QTEST(defaults.language(), "language");
    // The mapped number must already be on disk while defaults is still alive, as a second,
    // independent reader of the file has to see it. For id 1031 both the getter and
    // Multilingual/Language give 42.
    QSettings file(environment.defaultsFilePath(), QSettings::IniFormat);
    QTEST(file.value("Multilingual/Language").toInt(), "language");
}

void TestDefaults::versionComesFromTheRegistry()
{
    TestEnvironment environment;
    // The first argument picks the registry path: true for the Wow6432Node one, false for the
    // plain one. With false, each lookup has to miss once before it finds its value.
    environment.setRegistryValues(false, {{"HELM2_CLIENT_VER", "2.4.0.12"}, {"LANGUAGE_ID", 1033}});
    {
        DefaultClientSettings defaults;
        QCOMPARE(defaults.helm2Version(), QString("2.4.0.12"));
    }
    QSettings file(environment.defaultsFilePath(), QSettings::IniFormat);
    QCOMPARE(file.value("Helm2Version").toString(), QString("2.4.0.12"));

    // Found only under the plain key path: one miss, for the Wow6432Node path, for each of the two lookups.
    const QStringList misses = environment.traceLines().filter("GetRegistry");
    // One miss belongs to the version and one to the language. A third line would mean a further
    // lookup, or a miss traced for the plain path too.
    QCOMPARE(misses.size(), 2);
    QVERIFY(misses.at(0).contains("Wow6432Node"));
    QVERIFY(misses.at(1).contains("Wow6432Node"));
}

void TestDefaults::defaultsFileIsWrittenOnlyWhenAValueDiffers()
{
    TestEnvironment environment;
    // Language id 1031 maps to 42, the number looked for again at the end of the test.
    environment.setRegistryValues(true, {{"HELM2_CLIENT_VER", "2.4.0.12"}, {"LANGUAGE_ID", 1031}});
    // Each write puts a new file in the old one's place.
    const auto identity = [&environment] {
        // The struct starts zeroed, so if stat fails the inode number stays 0. The check on
        // written.first relies on that to prove that the file exists.
        struct stat status {};
        stat(QFile::encodeName(environment.defaultsFilePath()).constData(), &status);
        // Inode and modification time are compared together, because a file system may give a
        // replaced file's inode number to its successor; the time, in nanoseconds, then still
        // tells the two apart.
        return QPair<quint64, qint64>(status.st_ino, status.st_mtim.tv_nsec + status.st_mtim.tv_sec * 1000000000LL);
    };
    { DefaultClientSettings first; }
    const auto written = identity();
    QVERIFY(written.first != 0);
    { DefaultClientSettings same; }
    // The registry still holds the values already in the file, so building a second object must
    // leave inode and time as they were.
    QCOMPARE(identity(), written);

    environment.setRegistryValues(true, {{"HELM2_CLIENT_VER", "2.5.0.1"}});
    { DefaultClientSettings updated; }
    QVERIFY(identity() != written);
    QSettings file(environment.defaultsFilePath(), QSettings::IniFormat);
    QCOMPARE(file.value("Helm2Version").toString(), QString("2.5.0.1"));
    QCOMPARE(file.value("Multilingual/Language").toInt(), 42);
}

void TestDefaults::missingRegistryValuesAreTraced()
{
    TestEnvironment environment;
    DefaultClientSettings defaults;
    // No registry value was set, so the version falls back to four zeros instead of an empty
    // string.
    QCOMPARE(defaults.helm2Version(), QString("0.0.0.0"));
    const QStringList expected{
        "ClientSettings 3 DefaultClientSettings::GetRegistry, key in registry path "
        "(HKEY_LOCAL_MACHINE\\SOFTWARE\\Wow6432Node\\NORVANE, Inc.\\HELM) doesn't exist!",
        "ClientSettings 3 DefaultClientSettings::GetRegistry, key in registry "
        "(HKEY_LOCAL_MACHINE\\SOFTWARE\\NORVANE, Inc.\\HELM) path doesn't exist!",
    };
    // Version and language are looked up one after the other, and each lookup traces a miss for
    // the Wow6432Node path and then for the plain path: two lines twice over, four in all, in that
    // order.
    QCOMPARE(environment.traceLines(), expected + expected);

    environment.clearTrace();
    // The lines above carry level 3. With the limit at 2 the same failing lookups must leave no
    // trace, so the old lines are cleared first.
    qputenv("ZERVLOG_LEVEL", "2");
    DefaultClientSettings quiet;
    QVERIFY(environment.traceLines().isEmpty());
}

void TestDefaults::builtInValuesAnswerAnEmptyDefaultsFile_data()
{
    // The first column is the name of a getter without parentheses. The test looks it up through
    // the meta-object, so a row added here must name a method that the meta-object knows and that
    // takes no arguments.
    QTest::addColumn<QByteArray>("getter");
    QTest::addColumn<QVariant>("expected");
    QTest::newRow("exportFormat") << QByteArray("exportFormat") << QVariant("3GP");
    QTest::newRow("snapshotFormat") << QByteArray("snapshotFormat") << QVariant("JPG");
    QTest::newRow("exportBeforeAlarmMinutes") << QByteArray("exportBeforeAlarmMinutes") << QVariant(1);
    QTest::newRow("exportAfterAlarmMinutes") << QByteArray("exportAfterAlarmMinutes") << QVariant(5);
    QTest::newRow("exportWithoutStandalonePlayer") << QByteArray("exportWithoutStandalonePlayer") << QVariant(false);
    QTest::newRow("showAlarmNotification") << QByteArray("showAlarmNotification") << QVariant(true);
    QTest::newRow("willAutoStartShowAlarmNotification") << QByteArray("willAutoStartShowAlarmNotification") << QVariant(false);
    QTest::newRow("autoStartShowAlarmNotificationMins") << QByteArray("autoStartShowAlarmNotificationMins") << QVariant(qint64(60));
    QTest::newRow("cameraImageSource") << QByteArray("cameraImageSource") << QVariant("Server");
    QTest::newRow("lastLoginIP") << QByteArray("lastLoginIP") << QVariant("127.0.0.1");
    QTest::newRow("lastLoginPort") << QByteArray("lastLoginPort") << QVariant("3443");
    QTest::newRow("lastLoginUser") << QByteArray("lastLoginUser") << QVariant("admin");
    QTest::newRow("lastLoginPass") << QByteArray("lastLoginPass") << QVariant("");
    QTest::newRow("lastLoginPasswordHashed") << QByteArray("lastLoginPasswordHashed") << QVariant(false);
    QTest::newRow("lastLoginADChecked") << QByteArray("lastLoginADChecked") << QVariant(false);
    QTest::newRow("lastLoginLocalChecked") << QByteArray("lastLoginLocalChecked") << QVariant(true);
    QTest::newRow("lastLoginAutoChecked") << QByteArray("lastLoginAutoChecked") << QVariant(false);
    QTest::newRow("alwaysSwitchToAlarmTab") << QByteArray("alwaysSwitchToAlarmTab") << QVariant(false);
}

void TestDefaults::builtInValuesAnswerAnEmptyDefaultsFile()
{
    QFETCH(QByteArray, getter);
    QFETCH(QVariant, expected);
    TestEnvironment environment;
    DefaultClientSettings defaults;
    const QMetaObject* meta = defaults.metaObject();
    // indexOfMethod wants a full signature, so "exportFormat" becomes "exportFormat()". An unknown
    // name gives index -1 and an invalid method, which the next check turns into a failure instead
    // of a call into nothing.
    const QMetaMethod method = meta->method(meta->indexOfMethod(getter + "()"));
    QVERIFY(method.isValid());
    // A QVariant made from a type id and a null pointer holds a default-constructed value of that
    // type. Its data() is the storage into which invoke puts the getter's result, so the type has
    // to be the method's own return type.
    QVariant result(method.returnType(), nullptr);
    QVERIFY(method.invoke(&defaults, Qt::DirectConnection,
                          QGenericReturnArgument(method.typeName(), result.data())));
    QCOMPARE(result, expected);
}

void TestDefaults::defaultsFileValuesWin()
{
    TestEnvironment environment;
    // The file is written and closed before the settings object is made, so that the object finds
    // the complete content.
    QFile file(environment.defaultsFilePath());
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("[General]\nSnapshotFormat=\nExportFormat=AVI\nExportAfterAlarmMinutes=abc\n"
               "ShowAlarmNotification=false\nExportPath=/srv/exports\n"
               "[Talk]\nMicVolume=7\n[LastLogin]\nPort=4443\n");
    file.close();
    DefaultClientSettings defaults;
    // A key that is present wins even when empty, but not each value is taken as it stands: AVI
    // comes back as 3GP, and the text abc read as a number gives 0, not the built-in 5.
    // OutputVolume is not in the file and so gives its built-in 100.
    QCOMPARE(defaults.snapshotFormat(), QString(""));
    QCOMPARE(defaults.exportFormat(), QString("3GP"));
    QCOMPARE(defaults.exportAfterAlarmMinutes(), 0);
    QCOMPARE(defaults.showAlarmNotification(), false);
    QCOMPARE(defaults.exportPath(), QString("/srv/exports"));
    QCOMPARE(defaults.micVolume(), 7);
    QCOMPARE(defaults.lastLoginPort(), QString("4443"));
    QCOMPARE(defaults.outputVolume(), 100);

    // The file sets no expiry time, and two calls 20 ms apart must differ: the answer moves on
    // with the clock and is not fixed when the object is made.
    const QDateTime first = defaults.showAlarmNotificationExpireTime();
    QTest::qWait(20);
    QVERIFY(defaults.showAlarmNotificationExpireTime() > first);
}

void TestDefaults::nvrMarker_data()
{
    QTest::addColumn<QVariant>("wow64");
    QTest::addColumn<QVariant>("plain");
    QTest::addColumn<bool>("isNVR");
    // The Wow6432Node value is looked at first, and if it exists it decides alone: 0 there beats 1
    // under the plain key. Only the exact text 1 marks an NVR; "true" and " 1" don't.
    QTest::newRow("Wow6432Node marks it") << QVariant("1") << QVariant("0") << true;
    QTest::newRow("first value found decides") << QVariant("0") << QVariant("1") << false;
    QTest::newRow("plain key alone") << QVariant() << QVariant("1") << true;
    QTest::newRow("text true") << QVariant("true") << QVariant() << false;
    QTest::newRow("leading blank") << QVariant(" 1") << QVariant() << false;
    QTest::newRow("absent") << QVariant() << QVariant() << false;
}

void TestDefaults::nvrMarker()
{
    QFETCH(QVariant, wow64);
    QFETCH(QVariant, plain);
    TestEnvironment environment;
    // An invalid QVariant leaves that path without the value, so the lookup can go on to the other
    // one.
    if (wow64.isValid())
        environment.setRegistryValues(true, {{"NVR", wow64}});
    if (plain.isValid())
        environment.setRegistryValues(false, {{"NVR", plain}});
    PluginClientSettings settings;
    QTEST(settings.isNVR(), "isNVR");
}

void TestDefaults::foldersFollowTheEnvironment_data()
{
    QTest::addColumn<QByteArray>("publicFolder");
    QTest::addColumn<QByteArray>("allUsersProfile");
    QTest::addColumn<QString>("documents");
    QTest::newRow("PUBLIC") << QByteArray("/srv/public") << QByteArray("/srv/all") << "/srv/public/Documents";
    // PUBLIC is set but empty in this row, and that must count like a missing variable, so the
    // folder comes from ALLUSERSPROFILE.
    QTest::newRow("ALLUSERSPROFILE when PUBLIC is empty") << QByteArray("") << QByteArray("/srv/all")
                                                          << "/srv/all/Documents";
}

void TestDefaults::foldersFollowTheEnvironment()
{
    QFETCH(QByteArray, publicFolder);
    QFETCH(QByteArray, allUsersProfile);
    QFETCH(QString, documents);
    TestEnvironment environment;
    qputenv("PUBLIC", publicFolder);
    qputenv("ALLUSERSPROFILE", allUsersProfile);

    QSharedPointer<DefaultClientSettings> defaults(new DefaultClientSettings);
    PluginClientSettings settings;
    // The plug-in settings share ownership of the defaults object through the pointer; the test
    // goes on using its own reference below.
    settings.setDefaultSettings(defaults);
    QCOMPARE(DefaultClientSettings::composeClientSettingPath(), documents + "/NORVANE Inc/HELM/Client/HELM2");
    QCOMPARE(settings.clientSettingPath(), documents + "/NORVANE Inc/HELM/Client/HELM2");
    QCOMPARE(settings.getSoundPath(), documents + "/NORVANE Inc/HELM/Client/HELM2/sound");
    QCOMPARE(settings.getVCAExportPath(), documents + "/NORVANE Inc/HELM/Client/VCAReport");
    QCOMPARE(defaults->exportPath(), documents + "/NORVANE Inc/HELM/Downloads");
    // An empty QString and a null one are different states in Qt. The path must be empty but not
    // null, so isEmpty() alone would not be enough.
    QVERIFY(!DefaultClientSettings::defaultSettingsPath().isNull());
    QVERIFY(DefaultClientSettings::defaultSettingsPath().isEmpty());
    // Environment variables belong to the process, not to this test, so both are removed again for
    // the tests that follow.
    qunsetenv("PUBLIC");
    qunsetenv("ALLUSERSPROFILE");
}

void TestDefaults::folderWithoutWindowsVariables()
{
    TestEnvironment environment;
    qunsetenv("PUBLIC");
    qunsetenv("ALLUSERSPROFILE");
    // With neither variable set, the base is Qt's own documents folder, and the same subfolders
    // are appended to it.
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    QCOMPARE(DefaultClientSettings::composeClientSettingPath(), documents + "/NORVANE Inc/HELM/Client/HELM2");
}

// The guiless main creates a QCoreApplication, so no display is needed. The moc output is included
// below because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_GUILESS_MAIN(TestDefaults)
#include "tst_defaults.moc"
