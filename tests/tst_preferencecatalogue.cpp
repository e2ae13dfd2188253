#include "PluginClientSettings.h"
#include "PreferenceCatalogue.h"
#include "RecordingSettings.h"
#include "TestEnvironment.h"

#include <QMetaMethod>
#include <QtTest>

// The descriptor table as the tools see it: each row against the meta-object
// that QML uses, and the tools' describe, read, write, reset and snapshot.
class TestPreferenceCatalogue : public QObject
{
    Q_OBJECT

private slots:
    void reachedThroughItsInterface();
    void rowMatchesTheMetaObject_data();
    void rowMatchesTheMetaObject();
    void layerThatAnswers_data();
    void layerThatAnswers();
    void writesGoThroughTheRowsWriter();
    void writeErrors_data();
    void writeErrors();
    void resetLetsTheLowerLayersAnswer();
    void resetOfOneEntryKeepsTheOthers();
    void snapshotStoresAndSyncsNothing();
};

namespace {

// The reader QML calls by the row's name: an invokable taking no argument (it carries the full type), else the
// property.
QByteArray readerType(const QMetaObject& meta, const QByteArray& name)
{
    for (int i = meta.methodOffset(); i < meta.methodCount(); ++i) {
        const QMetaMethod method = meta.method(i);
        if (method.methodType() == QMetaMethod::Method && method.name() == name && method.parameterCount() <= 1)
            return method.typeName();
    }
    const int property = meta.indexOfProperty(name);
    return property < 0 ? QByteArray() : QByteArray(meta.property(property).typeName());
}

bool hasSignal(const QMetaObject& meta, const QByteArray& name)
{
    for (int i = meta.methodOffset(); i < meta.methodCount(); ++i) {
        if (meta.method(i).methodType() == QMetaMethod::Signal && meta.method(i).name() == name)
            return true;
    }
    return false;
}

void writeDefaultsFile(const TestEnvironment& environment, const QVariantMap& values)
{
    QSettings file(environment.defaultsFilePath(), QSettings::IniFormat);
    for (auto value = values.constBegin(); value != values.constEnd(); ++value)
        file.setValue(value.key(), value.value());
}

} // namespace

void TestPreferenceCatalogue::reachedThroughItsInterface()
{
    // pluginhost has only the root object, as a QObject, and the interface's header.
    PluginClientSettings settings;
    QObject* root = &settings;
    QVERIFY(qobject_cast<PreferenceCatalogue*>(root));
}

void TestPreferenceCatalogue::rowMatchesTheMetaObject_data()
{
    QTest::addColumn<QVariantMap>("row");
    PluginClientSettings settings;
    const QStringList names = settings.preferenceNames();
    QCOMPARE(QSet<QString>(names.begin(), names.end()).size(), names.size());
    for (const QString& name : names)
        QTest::newRow(name.toLatin1()) << settings.describePreference(name);
}

void TestPreferenceCatalogue::rowMatchesTheMetaObject()
{
    QFETCH(QVariantMap, row);
    const QMetaObject& meta = PluginClientSettings::staticMetaObject;
    const QByteArray name = row.value("name").toByteArray();
    const QByteArray type = readerType(meta, name);
    QVERIFY2(!type.isEmpty(), "no property or invokable of the row's name");
    // A reader that hands out a variant may carry any of the row's types.
    if (type != "QVariant")
        QCOMPARE(type, row.value("type").toByteArray());

    const QByteArray signal = row.value("signal").toByteArray();
    if (!signal.isEmpty())
        QVERIFY2(hasSignal(meta, signal), signal.constData());
    const int property = meta.indexOfProperty(name);
    if (property >= 0 && meta.property(property).hasNotifySignal())
        QCOMPARE(meta.property(property).notifySignal().name(), signal);
    QVERIFY(row.value("access") == "read-write" || row.value("access") == "read-only");
    QVERIFY(!row.value("key").toString().isEmpty() || !row.value("group").toString().isEmpty());
}

void TestPreferenceCatalogue::layerThatAnswers_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QVariantMap>("defaultsFile");
    QTest::addColumn<QByteArray>("settingsFile");
    QTest::addColumn<QString>("layer");
    QTest::newRow("nothing stored") << "snapshotFormat" << QVariantMap() << QByteArray() << "built-in";
    QTest::newRow("defaults file") << "snapshotFormat" << QVariantMap{{"SnapshotFormat", "PNG"}} << QByteArray()
                                   << "defaults file";
    QTest::newRow("settings file over defaults file") << "snapshotFormat" << QVariantMap{{"SnapshotFormat", "PNG"}}
                                                      << QByteArray("SnapshotFormat=TIFF") << "settings file";
    QTest::newRow("defaults file inside a group")
        << "micVolume" << QVariantMap{{"Talk/MicVolume", 70}} << QByteArray() << "defaults file";
    QTest::newRow("literal") << "showCamName" << QVariantMap() << QByteArray() << "built-in";
    QTest::newRow("installer's language") << "language" << QVariantMap() << QByteArray() << "registry";
    QTest::newRow("stored language outside Qt's table")
        << "language" << QVariantMap() << QByteArray("Language=10000") << "registry";
    QTest::newRow("stored language") << "language" << QVariantMap() << QByteArray("Language=42") << "settings file";
    QTest::newRow("written, never read") << "exportFormat" << QVariantMap() << QByteArray("ExportFormat=AVI")
                                         << "built-in";
    QTest::newRow("structured, stored") << "gpsDisplayList" << QVariantMap() << QByteArray("[GPSDisplayList]\nGPS=A, B")
                                        << "settings file";
    QTest::newRow("structured, not stored") << "getBookmarkSetting" << QVariantMap() << QByteArray() << "built-in";
}

void TestPreferenceCatalogue::layerThatAnswers()
{
    QFETCH(QString, name);
    QFETCH(QVariantMap, defaultsFile);
    QFETCH(QByteArray, settingsFile);
    TestEnvironment environment;
    writeDefaultsFile(environment, defaultsFile);
    if (!settingsFile.isEmpty())
        environment.writeSettingsFile(settingsFile.startsWith('[') ? settingsFile
                                                                   : "[General]\n" + settingsFile + "\n");
    PluginClientSettings settings;
    settings.Init(nullptr);
    QTEST(settings.describePreference(name).value("layer").toString(), "layer");
}

void TestPreferenceCatalogue::writesGoThroughTheRowsWriter()
{
    TestEnvironment environment;
    PluginClientSettings settings;
    settings.Init(nullptr);
    QString problem;

    // The export path's writer makes the folder.
    const QString folder = environment.path() + "/exports/made";
    QVERIFY(settings.writePreference("exportPath", folder, QString(), &problem));
    QVERIFY(QFileInfo(folder).isDir());

    QSignalSpy mode(&settings, &PluginClientSettings::alarmSearchDisplayModeChanged);
    QVERIFY(settings.writePreference("alarmSearchDisplayMode", 1, QString(), &problem));
    QCOMPARE(mode.count(), 1);
    QCOMPARE(settings.alarmSearchDisplayMode(), 1);

    // The invokable carries 64 bits where the property has 32.
    QVERIFY(settings.writePreference("autoStartShowAlarmNotificationMins", qint64(5000000000LL), QString(), &problem));
    QCOMPARE(settings.readPreference("autoStartShowAlarmNotificationMins"), QVariant(qint64(5000000000LL)));

    QVERIFY(settings.writePreference("getJoystickPTSpeedRatio", 1.5, QString(), &problem));
    QCOMPARE(settings.getJoystickPTSpeedRatio(), 1.5);

    QSignalSpy startup(&settings, &PluginClientSettings::startupSettingChanged);
    QVERIFY(settings.writePreference("getStartupSetting", QVariantMap{{"layout", 4}}, "10.0.0.9", &problem));
    QCOMPARE(startup.count(), 1);
    QCOMPARE(settings.readPreference("getStartupSetting", "10.0.0.9"), QVariant(QVariantMap{{"layout", 4}}));

    QVERIFY(settings.writePreference("gpsDisplayList", QStringList{"B", "C"}, QString(), &problem));
    QVERIFY(settings.writePreference("gpsDisplayList", QStringList{"C", "D"}, QString(), &problem));
    QCOMPARE(settings.gpsDisplayList(), (QStringList{"C", "D"}));

    QVERIFY(settings.writePreference("disableAlarmNotificationList", QStringList{"a1", "a2"}, "station", &problem));
    QCOMPARE(settings.readPreference("disableAlarmNotificationList", "station"), QVariant(QStringList{"a1", "a2"}));
}

void TestPreferenceCatalogue::writeErrors_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("argument");
    QTest::addColumn<QString>("problem");
    QTest::newRow("unknown") << "noSuchPreference" << QVariant(1) << QString()
                             << "unknown preference 'noSuchPreference'";
    QTest::newRow("read-only scalar") << "helm2Version" << QVariant("9") << QString() << "'helm2Version' is read-only";
    QTest::newRow("read-only list") << "serverList" << QVariant(QStringList{"a"}) << QString()
                                    << "'serverList' is read-only";
    QTest::newRow("wrong type") << "micVolume" << QVariant("loud") << QString()
                                << "'micVolume' takes a value of type int";
    QTest::newRow("wrong kind of map") << "viewCellDisplayOptions" << QVariant("fitRatio") << QString()
                                       << "'viewCellDisplayOptions' takes a value of type QVariantMap";
    QTest::newRow("missing argument") << "getMatrixStartupSetting" << QVariant(QVariantMap()) << QString()
                                      << "'getMatrixStartupSetting' takes a host argument";
}

void TestPreferenceCatalogue::writeErrors()
{
    QFETCH(QString, name);
    QFETCH(QVariant, value);
    QFETCH(QString, argument);
    TestEnvironment environment;
    PluginClientSettings settings;
    settings.Init(nullptr);
    QString problem;
    QVERIFY(!settings.writePreference(name, value, argument, &problem));
    QTEST(problem, "problem");
    QVERIFY(!QFile::exists(environment.settingsFilePath()));
}

void TestPreferenceCatalogue::resetLetsTheLowerLayersAnswer()
{
    TestEnvironment environment;
    writeDefaultsFile(environment, {{"SnapshotFormat", "PNG"}});
    PluginClientSettings settings;
    settings.Init(nullptr);
    settings.setSnapshotFormat("TIFF");
    QSignalSpy changed(&settings, &PluginClientSettings::snapshotFormatChanged);

    QVERIFY(settings.resetPreference("snapshotFormat"));
    QCOMPARE(settings.snapshotFormat(), QString("PNG"));
    QCOMPARE(changed.count(), 1);
    QScopedPointer<QSettings> file(environment.openSettingsFile());
    QVERIFY(!file->contains("SnapshotFormat"));

    // Nothing stored any more: the answer stays and nothing is signalled.
    QVERIFY(settings.resetPreference("snapshotFormat"));
    QCOMPARE(changed.count(), 1);
}

void TestPreferenceCatalogue::resetOfOneEntryKeepsTheOthers()
{
    TestEnvironment environment;
    PluginClientSettings settings;
    settings.Init(nullptr);
    settings.setStartupSetting("10.0.0.1", QVariantMap{{"layout", 1}});
    settings.setStartupSetting("10.0.0.2", QVariantMap{{"layout", 2}});
    QSignalSpy changed(&settings, &PluginClientSettings::startupSettingChanged);

    QVERIFY(settings.resetPreference("getStartupSetting", "10.0.0.1"));
    QCOMPARE(changed.count(), 1);
    QCOMPARE(settings.getStartupSetting("10.0.0.1"), QVariant());
    QCOMPARE(settings.getStartupSetting("10.0.0.2"), QVariant(QVariantMap{{"layout", 2}}));
}

void TestPreferenceCatalogue::snapshotStoresAndSyncsNothing()
{
    TestEnvironment environment;
    auto store = QSharedPointer<RecordingSettings>::create();
    PluginClientSettings settings;
    settings.setSettings(store);
    settings.setDefaultSettings(QSharedPointer<DefaultClientSettings>::create());
    environment.clearTrace();

    const QVariantMap snapshot = settings.preferenceSnapshot();
    QCOMPARE(snapshot.size(), settings.preferenceNames().size());
    for (const QString& name : settings.preferenceNames())
        QVERIFY2(snapshot.contains(name), name.toLatin1());
    QCOMPARE(store->operations.filter("setValue"), QStringList());
    QCOMPARE(store->operations.filter("sync"), QStringList());
    QCOMPARE(store->values, (QMap<QString, QVariant>()));
    QCOMPARE(environment.traceLines(), QStringList());
    // Write-back readers answer their default in the snapshot as they would when read.
    QCOMPARE(snapshot.value("viewCellResampleType"), QVariant(3));
}

QTEST_GUILESS_MAIN(TestPreferenceCatalogue)
#include "tst_preferencecatalogue.moc"
