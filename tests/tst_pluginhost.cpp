#include "TestEnvironment.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QImage>
#include <QProcess>
#include <QtTest>

class TestPluginHost : public QObject
{
    Q_OBJECT

private slots:
    void listPrintsEveryPropertyAndWritesBackDefaults();
    void setThenGetInANewProcess();
    void passwordIsMaskedButReachesQml();
    void defaultsFileTakesTheRegistryValues();
    void traceShowsInitEnterAndLeave();
    void oneLifeDatabaseIsGoneInTheNextProcess();
    void badCommandsWriteNothing_data();
    void badCommandsWriteNothing();
    void refusesWhatIsNotOurPlugin_data();
    void refusesWhatIsNotOurPlugin();
    void runExitsWithThePagesCode();
    void screenshotRendersTheSettingsPage();
};

namespace {

struct HostResult
{
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

HostResult runHost(const TestEnvironment& environment, const QStringList& arguments)
{
    QProcess host;
    host.start(PLUGINHOST_PATH, QStringList{"--settings-dir", environment.path()} + arguments);
    host.waitForFinished(30000);
    return HostResult{host.exitStatus() == QProcess::NormalExit ? host.exitCode() : -1, host.readAllStandardOutput(),
                      host.readAllStandardError()};
}

} // namespace

void TestPluginHost::listPrintsEveryPropertyAndWritesBackDefaults()
{
    TestEnvironment environment;
    const HostResult result = runHost(environment, {"list"});
    QCOMPARE(result.exitCode, 0);
    const QJsonObject properties = QJsonDocument::fromJson(result.out).object();
    QCOMPARE(properties.size(), 44);
    QCOMPARE(properties.value("showCamName").toBool(), true);
    QCOMPARE(properties.value("micVolume").toInt(), 50);
    QCOMPARE(properties.value("helm2Version").toString(), QString("0.0.0.0"));
    QScopedPointer<QSettings> file(environment.openSettingsFile());
    QCOMPARE(file->allKeys(), (QStringList{"StreamingConnectionByRelay", "noDataCoverDelay",
                                           "viewCellHardwareAcceleration", "viewCellResampleType"}));
}

void TestPluginHost::setThenGetInANewProcess()
{
    TestEnvironment environment;
    QCOMPARE(runHost(environment, {"set", "showCamName", "false"}).exitCode, 0);
    QCOMPARE(runHost(environment, {"set", "lastLoginPort", "4443"}).exitCode, 0);
    QCOMPARE(runHost(environment, {"set", "micVolume", "30"}).exitCode, 0);
    QCOMPARE(runHost(environment, {"set", "showAlarmNotificationExpireTime", "2027-01-02T03:04:05"}).exitCode, 0);
    QCOMPARE(runHost(environment, {"set", "viewCellDisplayOptions", "{\"fitRatio\": true}"}).exitCode, 0);
    QCOMPARE(runHost(environment, {"get", "micVolume"}).out, QByteArray("30\n"));
    QCOMPARE(runHost(environment, {"get", "showAlarmNotificationExpireTime"}).out, QByteArray("\"2027-01-02T03:04:05.000\"\n"));
    QVERIFY(runHost(environment, {"get", "viewCellDisplayOptions"}).out.contains("\"fitRatio\":true"));
    QCOMPARE(runHost(environment, {"get", "showCamName"}).out, QByteArray("false\n"));
    QCOMPARE(runHost(environment, {"get", "lastLoginPort"}).out, QByteArray("\"4443\"\n"));
    QCOMPARE(runHost(environment, {"eval", "clientSettings.setStartupSetting('127.0.0.1', {rules: ['A/{8A2DF5B3-8CDF-41B1-8163-EE2158116606}/B']})"}).exitCode, 0);
    QCOMPARE(runHost(environment, {"eval", "clientSettings.getStartupSetting('127.0.0.1').rules[0]"}).out,
             QByteArray("\"A/GIS Map/{8A2DF5B3-8CDF-41B1-8163-EE2158116606}/B\"\n"));
}

void TestPluginHost::passwordIsMaskedButReachesQml()
{
    TestEnvironment environment;
    const QString password = QString::fromUtf8("pässwörd");
    QCOMPARE(runHost(environment, {"set", "lastLoginPass", password}).exitCode, 0);
    QScopedPointer<QSettings> file(environment.openSettingsFile());
    const QString stored = file->value("LastLogin/Pass").toString();
    QVERIFY(!stored.isEmpty() && stored != password);
    const HostResult get = runHost(environment, {"get", "lastLoginPass"});
    QCOMPARE(get.out, QByteArray("\"********\"\n"));
    const HostResult list = runHost(environment, {"list"});
    QVERIFY(!list.out.contains(password.toUtf8()));
    QVERIFY(!list.err.contains(password.toUtf8()));
    QCOMPARE(runHost(environment, {"eval", "clientSettings.lastLoginPass"}).out, "\"" + password.toUtf8() + "\"\n");
}

void TestPluginHost::defaultsFileTakesTheRegistryValues()
{
    TestEnvironment environment;
    environment.setRegistryValues(true, {{"HELM2_CLIENT_VER", "2.6.0.1"}, {"LANGUAGE_ID", 1041}, {"NVR", "1"}});
    QCOMPARE(runHost(environment, {"list"}).exitCode, 0);
    QSettings defaults(environment.defaultsFilePath(), QSettings::IniFormat);
    QCOMPARE(defaults.value("Helm2Version").toString(), QString("2.6.0.1"));
    QCOMPARE(defaults.value("Multilingual/Language").toInt(), 59);
    QCOMPARE(runHost(environment, {"eval", "clientSettings.isNVR()"}).out, QByteArray("true\n"));
}

void TestPluginHost::traceShowsInitEnterAndLeave()
{
    TestEnvironment environment;
    QCOMPARE(runHost(environment, {"get", "language"}).exitCode, 0);
    const QStringList lines = environment.traceLines();
    QVERIFY(lines.contains("ClientSettings 5 PluginClientSettings::Init, Enter"));
    QVERIFY(lines.contains("ClientSettings 5 PluginClientSettings::Init, Leave"));
    QVERIFY(lines.contains("ClientSettings 5 PluginClientSettings::~PluginClientSettings, Leave"));
}

void TestPluginHost::oneLifeDatabaseIsGoneInTheNextProcess()
{
    TestEnvironment environment;
    const HostResult added = runHost(environment, {"eval", "clientSettings.addOneLifeLocalDB(\"/data/rec1\"); clientSettings.localDBList"});
    QCOMPARE(added.out, QByteArray("[\"/data/rec1\"]\n"));
    QCOMPARE(runHost(environment, {"get", "localDBList"}).out, QByteArray("[]\n"));
    QCOMPARE(runHost(environment, {"eval", "clientSettings.addLocalDB('/data/rec2', PluginClientSettings.NVR_BACKUP)"}).exitCode, 0);
    QCOMPARE(runHost(environment, {"--standalone", "get", "localDBList"}).out, QByteArray("[]\n"));
}

void TestPluginHost::badCommandsWriteNothing_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("message");
    QTest::newRow("unknown property") << QStringList{"get", "nope"} << QByteArray("pluginhost: unknown property 'nope'\n");
    QTest::newRow("read-only") << QStringList{"set", "localDBList", "[]"} << QByteArray("pluginhost: property 'localDBList' is read-only\n");
    QTest::newRow("not a number") << QStringList{"set", "micVolume", "loud"} << QByteArray("pluginhost: cannot set 'micVolume' to loud: expected a whole number\n");
    QTest::newRow("not a boolean") << QStringList{"set", "micMute", "1"} << QByteArray("pluginhost: cannot set 'micMute' to 1: expected true or false\n");
    QTest::newRow("script error") << QStringList{"eval", "clientSettings.noSuchFunction()"} << QByteArray("TypeError");
    QTest::newRow("unknown command") << QStringList{"frobnicate"} << QByteArray("unknown command 'frobnicate'");
}

void TestPluginHost::badCommandsWriteNothing()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, message);
    TestEnvironment environment;
    const HostResult result = runHost(environment, arguments);
    QVERIFY(result.exitCode != 0);
    QVERIFY2(result.err.contains(message), result.err.constData());
    QVERIFY(!QFile::exists(environment.settingsFilePath()));
}

void TestPluginHost::refusesWhatIsNotOurPlugin_data()
{
    QTest::addColumn<QString>("plugin");
    QTest::addColumn<QByteArray>("message");
    QTest::newRow("a plain library") << QFileInfo(PLUGIN_PATH).absolutePath() + "/libZervLogUtl.so" << QByteArray("is not a plug-in");
    QTest::newRow("no such file") << "/nonexistent/libPluginClientSettings.so" << QByteArray("is not a plug-in");
    const QStringList qtPlugins = QDir(QLibraryInfo::location(QLibraryInfo::PluginsPath) + "/platforms").entryList({"*offscreen*.so"});
    if (!qtPlugins.isEmpty())
        QTest::newRow("another interface") << QLibraryInfo::location(QLibraryInfo::PluginsPath) + "/platforms/" + qtPlugins.first()
                                           << QByteArray("is a plug-in for interface");
}

void TestPluginHost::refusesWhatIsNotOurPlugin()
{
    QFETCH(QString, plugin);
    QFETCH(QByteArray, message);
    TestEnvironment environment;
    const HostResult result = runHost(environment, {"--plugin", plugin, "list"});
    QCOMPARE(result.exitCode, 1);
    QVERIFY2(result.err.contains(message), result.err.constData());
    QVERIFY(result.out.isEmpty());
}

void TestPluginHost::runExitsWithThePagesCode()
{
    TestEnvironment environment;
    const QString page = environment.path() + "/page.qml";
    QFile file(page);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("import QtQml 2.15\nimport com.norvane.pluginclientsettings 1.0\n"
               "QtObject { Component.onCompleted: Qt.exit(clientSettings.showCamName ? PluginClientSettings.NVR_BACKUP + 6 : 3) }\n");
    file.close();
    QCOMPARE(runHost(environment, {"run", page}).exitCode, 7);
}

void TestPluginHost::screenshotRendersTheSettingsPage()
{
    TestEnvironment environment;
    const QString picture = environment.path() + "/page.png";
    QCOMPARE(runHost(environment, {"--screenshot", picture}).exitCode, 0);
    const QImage image(picture);
    QCOMPARE(image.size(), QSize(1280, 1400));
}

QTEST_GUILESS_MAIN(TestPluginHost)
#include "tst_pluginhost.moc"
