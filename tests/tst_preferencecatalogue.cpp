/*
 * Runs the preference catalogue of PluginClientSettings against its typed accessors, its
 * meta-object, its signals and the settings file. QtTest calls a slot ending in _data first and
 * then runs the slot of the same name once for each row it filled. Tests that touch storage first
 * create their own TestEnvironment, put files or registry values in place, and only then call Init
 * or hand over a store, so that the object starts from a known state. They then go through the
 * catalogue by name and compare its answer with a typed getter, a signal count or the file opened
 * separately.
 */
#include "object/PluginClientSettings.h"
#include "PreferenceCatalogue.h"
#include "RecordingSettings.h"
#include "FileSizeLimit.h"
#include "ForeignLock.h"
#include "TestEnvironment.h"

#include <QJsonDocument>
#include <QSemaphore>
#include <QMetaMethod>
#include <QtTest>

#include <thread>

// The descriptor table as the tools see it: each row against the meta-object
// that QML uses, and the tools' describe, read, write, reset and snapshot.
class TestPreferenceCatalogue : public QObject
{
    Q_OBJECT

private slots:
    void reachedThroughItsInterface();
    void rowMatchesTheMetaObject_data();
    void rowMatchesTheMetaObject();
    void kindIsToldBeforeInit_data();
    void kindIsToldBeforeInit();
    void layerThatAnswers_data();
    void layerThatAnswers();
    void writesGoThroughTheRowsWriter();
    void everyWritableRowReachesItsWriter_data();
    void everyWritableRowReachesItsWriter();
    void writeErrors_data();
    void writeErrors();
    void readErrors_data();
    void readErrors();
    void resetLetsTheLowerLayersAnswer();
    void resetRefusals_data();
    void resetRefusals();
    void resetTheFileDoesNotTakeIsRefused_data();
    void resetTheFileDoesNotTakeIsRefused();
    void resetOfOneEntryKeepsTheOthers();
    void resetWaitsForAnotherClientsUpdate_data();
    void resetWaitsForAnotherClientsUpdate();
    void storedAnswerLeavesOutWhatIsNotWritten_data();
    void storedAnswerLeavesOutWhatIsNotWritten();
    void snapshotStoresAndSyncsNothing();
    void passwordIsNeverShownDecrypted();
};

namespace {

// The reader QML calls by the row's name: an invokable taking no argument (it carries the full type), else the
// property.
QByteArray readerType(const QMetaObject& meta, const QByteArray& name)
{
    // Starting at methodOffset keeps the methods inherited from QObject out of the search. One
    // parameter is let through as well as none, because rows such as getStartupSetting are read
    // with a host.
    for (int i = meta.methodOffset(); i < meta.methodCount(); ++i) {
        const QMetaMethod method = meta.method(i);
        if (method.methodType() == QMetaMethod::Method && method.name() == name && method.parameterCount() <= 1)
            return method.typeName();
    }
    // indexOfProperty gives -1 for an unknown name, and the empty result then tells the caller
    // that neither kind of reader exists. An invokable found above wins over a property of the
    // same name, which matters where the two differ in width.
    const int property = meta.indexOfProperty(name);
    return property < 0 ? QByteArray() : QByteArray(meta.property(property).typeName());
}

// Looks at the signals the class itself declares, by bare name, so overloads with different
// parameters count as the same signal.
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
    // The QSettings object writes its changes out when it is destroyed at the end of this
    // function, so the file is on disk before the caller goes on to Init. A slash in a key selects
    // the group: "Talk/MicVolume" lands as MicVolume under [Talk].
    QSettings file(environment.defaultsFilePath(), QSettings::IniFormat);
    for (auto value = values.constBegin(); value != values.constEnd(); ++value)
        file.setValue(value.key(), value.value());
}

} // namespace

void TestPreferenceCatalogue::reachedThroughItsInterface()
{
    // pluginhost has only the root object, as a QObject, and the interface's header.
    PluginClientSettings settings;
    // The cast has to start from a QObject pointer to prove anything: qobject_cast then asks the
    // object at run time for the interface, which succeeds only if the class lists it in
    // Q_INTERFACES.
    QObject* root = &settings;
    QVERIFY(qobject_cast<PreferenceCatalogue*>(root));
}

void TestPreferenceCatalogue::rowMatchesTheMetaObject_data()
{
    QTest::addColumn<QVariantMap>("row");
    // No Init and no TestEnvironment here: names and descriptions are asked of the bare object.
    PluginClientSettings settings;
    const QStringList names = settings.preferenceNames();
    // The set drops duplicates, so the sizes agree only if each name occurs once. Two rows of one
    // name would be ambiguous to a tool and would share a test tag.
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

    // A row may leave its signal empty, but one it does name has to exist in the class.
    const QByteArray signal = row.value("signal").toByteArray();
    if (!signal.isEmpty())
        QVERIFY2(hasSignal(meta, signal), signal.constData());
    const int property = meta.indexOfProperty(name);
    // This comparison also runs when the row names no signal, and fails then: a row may leave the
    // signal out only where its property has no notify signal.
    if (property >= 0 && meta.property(property).hasNotifySignal())
        QCOMPARE(meta.property(property).notifySignal().name(), signal);
    QVERIFY(row.value("access") == "read-write" || row.value("access") == "read-only");
    // Each row must say where its value lives, by a single key or by a whole group.
    QVERIFY(!row.value("key").toString().isEmpty() || !row.value("group").toString().isEmpty());
}

void TestPreferenceCatalogue::kindIsToldBeforeInit_data()
{
    QTest::addColumn<QString>("name");
    for (const QString& name : PluginClientSettings().preferenceNames())
        QTest::newRow(name.toLatin1()) << name;
}

// pluginhost checks a command line on the uninitialised object, so that a wrong one makes no file.
void TestPreferenceCatalogue::kindIsToldBeforeInit()
{
    QFETCH(QString, name);
    TestEnvironment environment;
    const PluginClientSettings uninitialised;
    PluginClientSettings initialised;
    initialised.Init(nullptr);
    const QVariantMap before = uninitialised.describePreference(name);
    const QVariantMap after = initialised.describePreference(name);
    // Only entries that must not depend on stored data are compared; "layer", for example, may
    // differ once the files are read. An entry absent from both maps gives two invalid variants,
    // which are equal, so a row without choices passes.
    for (const char* entry : {"type", "access", "signal", "argument", "choices"})
        QVERIFY2(before.value(entry) == after.value(entry), entry);
}

void TestPreferenceCatalogue::layerThatAnswers_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QVariantMap>("defaultsFile");
    // Either bare lines for the [General] group or a complete text that begins with its own group
    // header; the test function tells them apart by the first character.
    QTest::addColumn<QByteArray>("settingsFile");
    QTest::addColumn<QVariantMap>("registry");
    QTest::addColumn<QString>("layer");
    const QVariantMap none;
    // Shared by the rows that need installed values, so that the language rows below differ just
    // in what the settings file holds.
    const QVariantMap installer{{"LANGUAGE_ID", 1031}, {"HELM2_CLIENT_VER", "2.4.0.12"}};
    QTest::newRow("nothing stored") << "snapshotFormat" << none << QByteArray() << none << "built-in";
    QTest::newRow("defaults file") << "snapshotFormat" << QVariantMap{{"SnapshotFormat", "PNG"}} << QByteArray()
                                   << none << "defaults file";
    // Both files hold a value, so this row proves the precedence and not merely that the settings
    // file is read.
    QTest::newRow("settings file over defaults file") << "snapshotFormat" << QVariantMap{{"SnapshotFormat", "PNG"}}
                                                      << QByteArray("SnapshotFormat=TIFF") << none << "settings file";
    QTest::newRow("defaults file inside a group")
        << "micVolume" << QVariantMap{{"Talk/MicVolume", 70}} << QByteArray() << none << "defaults file";
    QTest::newRow("literal") << "showCamName" << none << QByteArray() << none << "built-in";
    QTest::newRow("installer's language") << "language" << none << QByteArray() << installer << "registry";
    // The provider copies its built-in English into the defaults file when the installer wrote no language.
    QTest::newRow("no installer's language") << "language" << none << QByteArray() << none << "built-in";
    // A stored value does not win merely by being there: 10000 is passed over and the registry
    // answers, while 42 in the next row is accepted with the same registry content.
    QTest::newRow("stored language outside Qt's table")
        << "language" << none << QByteArray("Language=10000") << installer << "registry";
    QTest::newRow("stored language") << "language" << none << QByteArray("Language=42") << installer
                                     << "settings file";
    QTest::newRow("installed version") << "helm2Version" << none << QByteArray() << installer << "registry";
    QTest::newRow("no installed version") << "helm2Version" << none << QByteArray() << none << "built-in";
    // The key is present in the settings file and the layer is still "built-in", because the
    // description tells what a reader would answer from, not what is stored.
    QTest::newRow("written, never read") << "exportFormat" << none << QByteArray("ExportFormat=AVI") << none
                                         << "built-in";
    // This row's value belongs to a group of its own, so the text brings its header. QSettings
    // reads the unquoted comma as a list separator, giving the two entries A and B.
    QTest::newRow("structured, stored") << "gpsDisplayList" << none << QByteArray("[GPSDisplayList]\nGPS=A, B")
                                        << none << "settings file";
    QTest::newRow("structured, not stored") << "getBookmarkSetting" << none << QByteArray() << none << "built-in";
}

void TestPreferenceCatalogue::layerThatAnswers()
{
    QFETCH(QString, name);
    QFETCH(QVariantMap, defaultsFile);
    QFETCH(QByteArray, settingsFile);
    QFETCH(QVariantMap, registry);
    TestEnvironment environment;
    // The defaults file, registry and settings file are all filled before Init. An empty column
    // leaves its layer without values.
    writeDefaultsFile(environment, defaultsFile);
    if (!registry.isEmpty())
        environment.setRegistryValues(false, registry);
    // "SnapshotFormat=TIFF" becomes a [General] group with that one line, whereas
    // "[GPSDisplayList]..." is written as it stands.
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
    // Looking for the folder on disk tells the row's own writer from a plain store of the string,
    // which would read back just as well.
    QVERIFY(settings.writePreference("exportPath", folder, QString(), &problem));
    QVERIFY(QFileInfo(folder).isDir());

    // The signal and the typed getter together show that a write by name has the same effect for
    // QML as a call of the setter.
    QSignalSpy mode(&settings, &PluginClientSettings::alarmSearchDisplayModeChanged);
    QVERIFY(settings.writePreference("alarmSearchDisplayMode", 1, QString(), &problem));
    QCOMPARE(mode.count(), 1);
    QCOMPARE(settings.alarmSearchDisplayMode(), 1);

    // The invokable carries 64 bits where the property has 32.
    QVERIFY(settings.writePreference("autoStartShowAlarmNotificationMins", qint64(5000000000LL), QString(), &problem));
    // 5000000000 is above the 32-bit maximum of 2147483647. Cut to 32 bits anywhere on the way it
    // would come back as 705032704.
    QCOMPARE(settings.readPreference("autoStartShowAlarmNotificationMins"), QVariant(qint64(5000000000LL)));

    // The row carries the name of its reader, and a write under that same name must still find the
    // writer.
    QVERIFY(settings.writePreference("getJoystickPTSpeedRatio", 1.5, QString(), &problem));
    QCOMPARE(settings.getJoystickPTSpeedRatio(), 1.5);

    QSignalSpy startup(&settings, &PluginClientSettings::startupSettingChanged);
    // For a row kept per host, the argument picks the entry, so the read below has to pass the
    // same host to get the map back.
    QVERIFY(settings.writePreference("getStartupSetting", QVariantMap{{"layout", 4}}, "10.0.0.9", &problem));
    QCOMPARE(startup.count(), 1);
    QCOMPARE(settings.readPreference("getStartupSetting", "10.0.0.9"), QVariant(QVariantMap{{"layout", 4}}));

    QVERIFY(settings.writePreference("gpsDisplayList", QStringList{"B", "C"}, QString(), &problem));
    // The second list overlaps the first in "C" to show that a write replaces the whole list:
    // merging would give B, C, D and appending would give C twice.
    QVERIFY(settings.writePreference("gpsDisplayList", QStringList{"C", "D"}, QString(), &problem));
    QCOMPARE(settings.gpsDisplayList(), (QStringList{"C", "D"}));

    QVERIFY(settings.writePreference("disableAlarmNotificationList", QStringList{"a1", "a2"}, "station", &problem));
    QCOMPARE(settings.readPreference("disableAlarmNotificationList", "station"), QVariant(QStringList{"a1", "a2"}));
}

void TestPreferenceCatalogue::everyWritableRowReachesItsWriter_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("type");
    PluginClientSettings settings;
    for (const QString& name : settings.preferenceNames()) {
        const QVariantMap row = settings.describePreference(name);
        // Rows that take an argument are left out because the test passes an empty one, which such
        // a row may refuse as a missing host.
        if (row.value("access") == "read-write" && row.value("argument").toString().isEmpty())
            QTest::newRow(name.toLatin1()) << name << row.value("type").toString();
    }
}

// A scalar writer is found by name in the meta-object: a misnamed one would refuse every value. Rows taking an
// argument are written in writesGoThroughTheRowsWriter.
void TestPreferenceCatalogue::everyWritableRowReachesItsWriter()
{
    QFETCH(QString, name);
    QFETCH(QString, type);
    TestEnvironment environment;
    PluginClientSettings settings;
    settings.Init(nullptr);
    // QMetaType::type turns the row's type name into an id, so the table's spelling must be one
    // that Qt knows.
    const int typeId = QMetaType::type(type.toLatin1());
    // With a null pointer QVariant builds the type's default value, such as 0 or an empty list,
    // which gives each row a value of the right type. A row typed QVariant gets a concrete 1
    // instead, as a default there would be an empty variant.
    const QVariant value = typeId == QMetaType::QVariant ? QVariant(1) : QVariant(typeId, nullptr);
    QString problem;
    QVERIFY2(settings.writePreference(name, value, QString(), &problem), qPrintable(problem));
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
    // The value is a proper map, so the missing host is the one thing left to refuse. The two
    // argument rows below likewise carry values of the right type.
    QTest::newRow("missing argument") << "getMatrixStartupSetting" << QVariant(QVariantMap()) << QString()
                                      << "'getMatrixStartupSetting' takes a host argument";
    QTest::newRow("argument to a scalar") << "micVolume" << QVariant(70) << "10.0.0.9"
                                          << "'micVolume' takes no argument";
    // "fitRatio" is a key inside the map, yet it does not work as an argument: the map is written
    // as a whole.
    QTest::newRow("argument to a whole value") << "viewCellDisplayOptions" << QVariant(QVariantMap{{"fitRatio", true}})
                                               << "fitRatio" << "'viewCellDisplayOptions' takes no argument";
    // Refused by the writer itself, which answers nothing: the catalogue still reports the refusal.
    QTest::newRow("language beyond Qt's table") << "language" << QVariant(10000) << QString()
                                                << "the value 10000 is out of range";
    // Starts as an empty list and is wrapped 29999 times, which makes 30000 lists one inside the
    // other.
    QVariant nested = QVariantList();
    // Deeper than the stack lets a reader of the file take it.
    for (int depth = 1; depth < 30000; ++depth)
        nested = QVariantList{nested};
    QTest::newRow("value nested beyond what the file keeps") << "getStartupSetting" << nested << "h-deep"
                                                             << "the value could not be read back from the settings file";
    QTest::newRow("password too long to read back") << "lastLoginPass" << QVariant(QString(1100000, 'p')) << QString()
                                                    << "the password is too long to be read back";
    // QSettings separates groups from keys by a slash, so a station name holding one would not
    // stay a single key inside its group.
    QTest::newRow("station that is a path") << "disableAlarmNotificationList" << QVariant(QStringList{"A"}) << "/"
                                            << "the key '/' holds a slash or backslash";
    // The C++ literal stands for three characters, a, backslash and b, and the message shows them
    // unescaped.
    QTest::newRow("station with a backslash") << "disableAlarmNotificationList" << QVariant(QStringList{"A"}) << "a\\b"
                                              << "the key 'a\\b' holds a slash or backslash";
}

void TestPreferenceCatalogue::readErrors_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("argument");
    QTest::addColumn<QString>("problem");
    QTest::newRow("unknown") << "noSuchPreference" << QString() << "unknown preference 'noSuchPreference'";
    QTest::newRow("argument to a scalar") << "micVolume" << "10.0.0.9" << "'micVolume' takes no argument";
    QTest::newRow("argument to a whole value") << "localDBList" << "/db/a" << "'localDBList' takes no argument";
}

void TestPreferenceCatalogue::readErrors()
{
    QFETCH(QString, name);
    QFETCH(QString, argument);
    TestEnvironment environment;
    PluginClientSettings settings;
    settings.Init(nullptr);
    QString problem;
    // A refused read answers an invalid QVariant; the reason comes only through the problem text,
    // so a caller that needs it has to pass the pointer.
    QCOMPARE(settings.readPreference(name, argument, &problem), QVariant());
    QTEST(problem, "problem");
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
    // A refused write must not leave a settings file behind. The check also relies on Init making
    // none by itself.
    QVERIFY(!QFile::exists(environment.settingsFilePath()));
}

void TestPreferenceCatalogue::resetLetsTheLowerLayersAnswer()
{
    TestEnvironment environment;
    // PNG goes into the layer below before Init, so that the reset has something other than the
    // built-in value to fall back to.
    writeDefaultsFile(environment, {{"SnapshotFormat", "PNG"}});
    PluginClientSettings settings;
    settings.Init(nullptr);
    settings.setSnapshotFormat("TIFF");
    // The spy is made after TIFF is set, so it counts just the signal of the reset.
    QSignalSpy changed(&settings, &PluginClientSettings::snapshotFormatChanged);

    QVERIFY(settings.resetPreference("snapshotFormat"));
    QCOMPARE(settings.snapshotFormat(), QString("PNG"));
    QCOMPARE(changed.count(), 1);
    // A separate QSettings reads the file, owned by the scoped pointer. The key has to be gone: a
    // reset that stored PNG in its place would give the same answer but hide later changes of the
    // defaults file.
    QScopedPointer<QSettings> file(environment.openSettingsFile());
    QVERIFY(!file->contains("SnapshotFormat"));

    // Nothing stored any more: the answer stays and nothing is signalled.
    QVERIFY(settings.resetPreference("snapshotFormat"));
    QCOMPARE(changed.count(), 1);
}

void TestPreferenceCatalogue::resetRefusals_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("argument");
    // Each row stores something under the very preference it names, so a reset that went through
    // despite the refusal would show in the file.
    QTest::addColumn<QByteArray>("settingsFile");
    QTest::addColumn<QString>("problem");
    QTest::newRow("read-only scalar") << "helm2Version" << QString() << QByteArray("[General]\nHelm2Version=9\n")
                                      << "'helm2Version' is read-only";
    QTest::newRow("read-only list") << "serverList" << QString() << QByteArray("[ServerList]\n1=10.0.0.1\n")
                                    << "'serverList' is read-only";
    QTest::newRow("argument to a scalar") << "micVolume" << "10.0.0.9" << QByteArray("[Talk]\nMicVolume=70\n")
                                          << "'micVolume' takes no argument";
    // The doubled backslashes become single ones in the file, where QSettings reads them as its
    // own escapes inside @Variant.
    QTest::newRow("argument to a whole map")
        << "localDBList" << "/db/a" << QByteArray("[LocalDB]\nLocalDBPath=@Variant(\\0\\0\\0\\b\\0\\0\\0\\0)\n")
        << "'localDBList' takes no argument";
    // The stored station "st" is there to be lost if the slash were taken as part of a path
    // instead of a name.
    QTest::newRow("station that is a path") << "disableAlarmNotificationList" << "/"
                                            << QByteArray("[DisableAlarmNotifications]\nst=A, B\n")
                                            << "the key '/' holds a slash or backslash";
}

// A refused reset leaves the settings file as it was.
void TestPreferenceCatalogue::resetRefusals()
{
    QFETCH(QString, name);
    QFETCH(QString, argument);
    QFETCH(QByteArray, settingsFile);
    TestEnvironment environment;
    environment.writeSettingsFile(settingsFile);
    PluginClientSettings settings;
    settings.Init(nullptr);
    // Taken after Init and before the reset, to show later that the object's own answer did not
    // move either.
    const QVariant before = settings.preferenceSnapshot().value(name);
    QString problem;
    QVERIFY(!settings.resetPreference(name, argument, &problem));
    QTEST(problem, "problem");
    QFile file(environment.settingsFilePath());
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Compares bytes rather than values, so even a rewrite with the same content in another layout
    // would fail.
    QCOMPARE(file.readAll(), settingsFile);
    QCOMPARE(settings.preferenceSnapshot().value(name), before);
}

void TestPreferenceCatalogue::resetTheFileDoesNotTakeIsRefused_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("argument");
    QTest::addColumn<QByteArray>("settingsFile");
    // The SIGNAL() text lets a signal travel as a data column, and QSignalSpy accepts it in that
    // form.
    QTest::addColumn<QByteArray>("changeSignal");
    QTest::newRow("scalar") << "micVolume" << QString() << QByteArray("[Talk]\nMicVolume=70\n")
                            << QByteArray(SIGNAL(micVolumeChanged()));
    QTest::newRow("one station's list") << "disableAlarmNotificationList" << "st"
                                        << QByteArray("[DisableAlarmNotifications]\nst=A, B\n")
                                        << QByteArray(SIGNAL(disableAlarmNotificationListChanged()));
}

// No change is announced, and the tool learns why.
void TestPreferenceCatalogue::resetTheFileDoesNotTakeIsRefused()
{
    QFETCH(QString, name);
    QFETCH(QString, argument);
    QFETCH(QByteArray, settingsFile);
    QFETCH(QByteArray, changeSignal);
    TestEnvironment environment;
    environment.writeSettingsFile(settingsFile);
    PluginClientSettings settings;
    settings.Init(nullptr);
    // Ensures that a value is there before the folder goes. A reset with nothing stored succeeds,
    // as resetLetsTheLowerLayersAnswer shows, and would prove nothing here.
    QVERIFY(settings.readPreference(name, argument).isValid());
    // A plain file where the settings folder was: nothing can be written there.
    const QString folder = environment.clientFolder();
    // The folder is moved, not just removed, and a file takes its name, because a missing folder
    // could simply be created again by the next write.
    QVERIFY(QDir().rename(folder, folder + ".away"));
    QFile blocker(folder);
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    QSignalSpy changed(&settings, changeSignal.constData());
    QString problem;
    QVERIFY(!settings.resetPreference(name, argument, &problem));
    QVERIFY2(problem.contains("cannot be written"), qPrintable(problem));
    QCOMPARE(changed.count(), 0);
}

void TestPreferenceCatalogue::resetOfOneEntryKeepsTheOthers()
{
    TestEnvironment environment;
    PluginClientSettings settings;
    settings.Init(nullptr);
    // Two hosts with different layouts: after the first is reset, the second must still answer 2,
    // which fails if the reset clears the whole set.
    settings.setStartupSetting("10.0.0.1", QVariantMap{{"layout", 1}});
    settings.setStartupSetting("10.0.0.2", QVariantMap{{"layout", 2}});
    QSignalSpy changed(&settings, &PluginClientSettings::startupSettingChanged);

    QVERIFY(settings.resetPreference("getStartupSetting", "10.0.0.1"));
    QCOMPARE(changed.count(), 1);
    QCOMPARE(settings.getStartupSetting("10.0.0.1"), QVariant());
    QCOMPARE(settings.getStartupSetting("10.0.0.2"), QVariant(QVariantMap{{"layout", 2}}));
}

void TestPreferenceCatalogue::resetWaitsForAnotherClientsUpdate_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("argument");
    // The full path of the list in the settings file, group and key, used by the other client to
    // write and by the test to look.
    QTest::addColumn<QString>("key");
    QTest::newRow("whole list") << "gpsDisplayList" << QString() << "GPSDisplayList/GPS";
    QTest::newRow("one station's list") << "disableAlarmNotificationList" << "station"
                                        << "DisableAlarmNotifications/station";
}

// Another client holds the file's update lock while it rewrites the list it read before: a reset that does not
// wait for it is undone when that client writes.
void TestPreferenceCatalogue::resetWaitsForAnotherClientsUpdate()
{
    QFETCH(QString, name);
    QFETCH(QString, argument);
    QFETCH(QString, key);
    TestEnvironment environment;
    PluginClientSettings settings;
    settings.Init(nullptr);
    QVERIFY(settings.writePreference(name, QStringList{"A", "B"}, argument));

    const QString fileName = environment.settingsFilePath();
    // Holds the main thread back until the other one has tried for the lock, so that the reset
    // cannot start too early and pass by luck.
    QSemaphore locked;
    bool otherClientLocked = false;
    std::thread otherClient([&] {
        // Declared before the QSettings object and so destroyed after it: the lock is still held
        // while the list is written.
        const ForeignLock lock(fileName + ".update-lock");
        // Only noted here and checked by the test function after join, since a failing QVERIFY
        // merely returns from the function it stands in.
        otherClientLocked = lock.held();
        locked.release();
        // Leaves the reset time to run while the lock is held. One that did not wait would remove
        // the key now, and the write below would bring it back as A, B, C.
        QThread::msleep(300);
        QSettings file(fileName, QSettings::IniFormat);
        file.setValue(key, QStringList{"A", "B", "C"});
        // Forces the write to disk while the lock is held, so a reset that waits finds the new
        // list and removes it.
        file.sync();
    });
    locked.acquire();
    QVERIFY(settings.resetPreference(name, argument));
    otherClient.join();
    QVERIFY(otherClientLocked);

    QScopedPointer<QSettings> file(environment.openSettingsFile());
    QVERIFY(!file->contains(key));
}

void TestPreferenceCatalogue::storedAnswerLeavesOutWhatIsNotWritten_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QVariant>("edit");
    // Whether the file can still be read; a new process that cannot read it finds nothing stored.
    QTest::addColumn<bool>("fileReadable");
    QTest::newRow("full disk, a flag") << "showCamName" << QVariant(false) << QVariant(true) << true;
    // 4294967297 is 2 to the power of 32 plus 1: a reader that kept 32 bits would answer 1
    // instead.
    QTest::newRow("full disk, 64-bit minutes") << "autoStartShowAlarmNotificationMins" << QVariant(qint64(4294967297))
                                               << QVariant(qint64(5)) << true;
    QTest::newRow("a file in the folder's place") << "micVolume" << QVariant(30) << QVariant(70) << false;
}

// The store keeps a change the disk refused, to write it later, and the readers answer it meanwhile; the stored
// answer is what a new process reads.
void TestPreferenceCatalogue::storedAnswerLeavesOutWhatIsNotWritten()
{
    QFETCH(QString, name);
    QFETCH(QVariant, stored);
    QFETCH(QVariant, edit);
    QFETCH(bool, fileReadable);
    TestEnvironment environment;
    PluginClientSettings settings;
    settings.Init(nullptr);
    QVERIFY(settings.writePreference(name, stored));
    // With the file out of reach the stored answer is the row's fallback, taken from its
    // description rather than written into the test data.
    const QVariant expected = fileReadable ? stored : settings.describePreference(name).value("fallback");
    // If the edit equalled the expected answer, the test could not tell the stored value from the
    // pending one.
    QVERIFY(expected != edit);

    const QString folder = environment.clientFolder();
    QString problem;
    if (fileReadable) {
        // Confined to this block so that just the refused write runs during its lifetime, not the
        // reads below.
        const FileSizeLimit fullDisk(0);
        QVERIFY(!settings.writePreference(name, edit, QString(), &problem));
    } else {
        QVERIFY(QDir().rename(folder, folder + ".away"));
        QFile blocker(folder);
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        QVERIFY(!settings.writePreference(name, edit, QString(), &problem));
    }
    QVERIFY2(problem.contains("cannot be written"), qPrintable(problem));
    QCOMPARE(settings.readPreference(name), edit);
    QCOMPARE(settings.readStoredPreference(name), expected);
    // Reads once more because asking for the stored answer must not drop or overwrite the change
    // that still waits to be written.
    QCOMPARE(settings.readPreference(name), edit);
    if (!fileReadable) {
        // The blocking file was closed when its block ended. It has to go first, as QDir::rename
        // does not replace an existing target.
        QVERIFY(QFile::remove(folder));
        QVERIFY(QDir().rename(folder + ".away", folder));
    }
}

void TestPreferenceCatalogue::snapshotStoresAndSyncsNothing()
{
    TestEnvironment environment;
    // The recording store is handed over in place of Init, so that each operation on it can be
    // examined afterwards.
    auto store = QSharedPointer<RecordingSettings>::create();
    PluginClientSettings settings;
    settings.setSettings(store);
    settings.setDefaultSettings(QSharedPointer<DefaultClientSettings>::create());
    // Clears what the set-up left in the trace, so that the lines found later come from the
    // snapshot.
    environment.clearTrace();

    const QVariantMap snapshot = settings.preferenceSnapshot();
    // Equal sizes together with the loop below mean that the snapshot holds exactly the listed
    // names, none missing and none extra.
    QCOMPARE(snapshot.size(), settings.preferenceNames().size());
    for (const QString& name : settings.preferenceNames())
        QVERIFY2(snapshot.contains(name), name.toLatin1());
    QCOMPARE(store->operations.filter("setValue"), QStringList());
    QCOMPARE(store->operations.filter("sync"), QStringList());
    // The store began empty and must stay so, which catches a change that did not come through a
    // recorded setValue.
    QCOMPARE(store->values, (QMap<QString, QVariant>()));
    QCOMPARE(environment.traceLines(), QStringList());
    // Write-back readers answer their default in the snapshot as they would when read.
    QCOMPARE(snapshot.value("viewCellResampleType"), QVariant(3));
}

void TestPreferenceCatalogue::passwordIsNeverShownDecrypted()
{
    TestEnvironment environment;
    // Puts a password into the layer below the settings file, to cover the case where the user has
    // stored none.
    writeDefaultsFile(environment, {{"LastLogin/Pass", "installer-secret"}});
    PluginClientSettings settings;
    settings.Init(nullptr);
    // Searches both forms because each misses something: toString is empty for a map or list,
    // while the JSON text reaches nested values but has nothing for a bare string.
    const auto shows = [](const QVariant& value, const QString& secret) {
        return value.toString().contains(secret) || QString::fromUtf8(QJsonDocument::fromVariant(value).toJson())
                                                            .contains(secret);
    };

    // Nothing stored: the provider's plain text answers the reader, and stays there.
    QCOMPARE(settings.lastLoginPass(), QString("installer-secret"));
    QVERIFY(!shows(settings.readPreference("lastLoginPass"), "installer-secret"));
    QVERIFY(!shows(settings.preferenceSnapshot(), "installer-secret"));
    QVERIFY(!shows(settings.describePreference("lastLoginPass"), "installer-secret"));

    settings.setLastLoginPass("s3cret");
    QCOMPARE(settings.lastLoginPass(), QString("s3cret"));
    QScopedPointer<QSettings> file(environment.openSettingsFile());
    // Read straight from the file, past the accessors, so it is the text as stored and not what
    // lastLoginPass makes of it.
    const QVariant cipherText = file->value("LastLogin/Pass");
    // Without this an empty value on both sides would satisfy the two comparisons below.
    QVERIFY(!cipherText.toString().isEmpty());
    // A tool is given the stored cipher text unchanged, while the typed reader above answers the
    // plain password.
    QCOMPARE(settings.readPreference("lastLoginPass"), cipherText);
    QCOMPARE(settings.preferenceSnapshot().value("lastLoginPass"), cipherText);
    QVERIFY(!shows(settings.preferenceSnapshot(), "s3cret"));
    QVERIFY(!shows(settings.describePreference("lastLoginPass"), "s3cret"));
}

// The guiless main creates a QCoreApplication, so the tests need no display. The .moc include
// after it is required because the Q_OBJECT class is defined in this source file and not in a
// header.
QTEST_GUILESS_MAIN(TestPreferenceCatalogue)
#include "tst_preferencecatalogue.moc"
