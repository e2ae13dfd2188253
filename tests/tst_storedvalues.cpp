/*
 * Checks that values written through PluginClientSettings come back unchanged from a second
 * instance, and that values which could not be read back are turned down when they are set. A
 * restart is played by letting one instance go out of scope and calling Init() on another while
 * the same TestEnvironment is alive. One test writes from QML, one compares VariantStreamCheck
 * with what Settings still contains after opening the file, and one feeds overly deep maps to the
 * setters. storedValues() takes the snapshots compared across a restart, and nestedMaps() builds
 * the deep input.
 */
#include "object/PluginClientSettings.h"
#include "store/Settings.h"
#include "store/SettingsFileGate.h"
#include "TestEnvironment.h"
#include "store/VariantStreamCheck.h"

#include <QColor>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QRectF>
#include <QRegularExpression>
#include <QVector3D>
#include <QtTest>

// What a setter accepts is what the next start reads back: the file check at
// start-up never takes out a value the plug-in wrote itself.
class TestStoredValues : public QObject
{
    Q_OBJECT

private slots:
    void everyKindSetFromQmlSurvivesARestart();
    // Qt Test runs a slot ending in _data first and then calls the slot of the same name once for
    // each row, so the two names must stay paired.
    void storableIsWhatTheGateKeeps_data();
    void storableIsWhatTheGateKeeps();
    void settersRefuseWhatTheGateWouldRemove_data();
    void settersRefuseWhatTheGateWouldRemove();
};

namespace {

// Every kind of value a QML page can hand over, nested as the pages nest them.
const char kStoringComponent[] = R"(
import QtQuick 2.0
QtObject {
    function everyKind() {
        return { number: 7, fraction: 2.5, text: 'a, "b"; c=d', flag: true, nothing: null, when: new Date(86400000),
                 nested: { list: [1, 'two', { three: [3, [], {}] }] },
                 rect: Qt.rect(1.5, 2, 3, 4), point: Qt.point(5, 6.5), size: Qt.size(7, 8),
                 pattern: /ab+c/i, colour: Qt.rgba(1, 0.5, 0, 1), address: Qt.resolvedUrl('file:///srv/map.png') };
    }
    function store() {
        clientSettings.setStartupSetting('host', everyKind());
        clientSettings.setMatrixStartupSetting('host', everyKind());
        clientSettings.setBookmarkSetting(everyKind());
        clientSettings.setJoystickSetting('X52', everyKind());
        clientSettings.setAlarmLayoutSetting('alice', everyKind());
        var options = clientSettings.viewCellDisplayOptions;
        options.extra = everyKind();
        clientSettings.viewCellDisplayOptions = options;
        clientSettings.setStartupSetting('list host', [everyKind(), Qt.rect(0, 0, 1, 1), 'plain']);
    }
}
)";

// Reads back under the names that store() in the QML component writes: 'host', 'X52', 'alice',
// 'extra' and 'list host'. A name changed on one side only yields an invalid value here. The map's
// own keys serve as failure messages.
QVariantMap storedValues(PluginClientSettings& settings)
{
    return QVariantMap{
        {"startup", settings.getStartupSetting("host")},
        {"matrix startup", settings.getMatrixStartupSetting("host")},
        {"bookmark", settings.getBookmarkSetting()},
        {"joystick", settings.getJoystickSetting().toMap().value("X52")},
        {"alarm layout", settings.alarmLayoutSetting("alice")},
        {"view-cell options", settings.viewCellDisplayOptions().value("extra")},
        {"startup list", settings.getStartupSetting("list host")},
    };
}

// More levels than an 8 MB stack lets Qt read, yet few enough to build and destroy here.
constexpr int kDeeperThanTheStack = 30000;

// Wraps the number 1 from the inside out, without recursion: depth 2 gives {inner: {inner: 1}}.
// Depth 0 would give the bare number, which toMap() turns into an empty map.
QVariant nestedMaps(int depth)
{
    QVariant value = 1;
    for (int i = 0; i < depth; ++i)
        value = QVariantMap{{"inner", value}};
    return value;
}

// Picks the setter by the name in the data row. A name that matches no branch ends up in
// setViewCellDisplayOptions(), so a misspelt row would test that setter without any error.
void storeThrough(PluginClientSettings& settings, const QString& setter, const QVariantMap& value)
{
    if (setter == "setStartupSetting")
        settings.setStartupSetting("host", value);
    else if (setter == "setMatrixStartupSetting")
        settings.setMatrixStartupSetting("host", value);
    else if (setter == "setJoystickSetting")
        settings.setJoystickSetting("host", value);
    else if (setter == "setAlarmLayoutSetting")
        settings.setAlarmLayoutSetting("host", value);
    else if (setter == "setBookmarkSetting")
        settings.setBookmarkSetting(value);
    else
        settings.setViewCellDisplayOptions(value);
}

} // namespace

void TestStoredValues::everyKindSetFromQmlSurvivesARestart()
{
    TestEnvironment environment;
    QVariantMap stored;
    {
        // The settings object is declared before the engine and so outlives it, because the QML
        // context holds only a pointer to it. The closing brace ends this first run before the
        // second instance starts.
        PluginClientSettings settings;
        settings.Init(nullptr);
        QQmlEngine engine;
        engine.rootContext()->setContextProperty("clientSettings", &settings);
        QQmlComponent component(&engine);
        component.setData(kStoringComponent, QUrl());
        QScopedPointer<QObject> page(component.create());
        QVERIFY2(page, qPrintable(component.errorString()));
        QVERIFY(QMetaObject::invokeMethod(page.data(), "store"));
        stored = storedValues(settings);
    }
    const QVariantMap startup = stored.value("startup").toMap();
    // everyKind() returns 13 properties, and the one set to null counts too. A property added
    // there needs this number raised.
    QCOMPARE(startup.size(), 13);
    // The exact types are compared because a value that arrived as a generic map or a string could
    // still survive the restart and pass the comparison below.
    QCOMPARE(startup.value("rect").userType(), int(QMetaType::QRectF));
    QCOMPARE(startup.value("pattern").userType(), int(QMetaType::QRegularExpression));
    QCOMPARE(startup.value("colour").userType(), int(QMetaType::QColor));

    PluginClientSettings restarted;
    restarted.Init(nullptr);
    const QVariantMap readBack = storedValues(restarted);
    for (auto value = stored.constBegin(); value != stored.constEnd(); ++value) {
        // Two invalid variants compare equal, so a setter that stored nothing would pass the next
        // check without this one.
        QVERIFY2(value.value().isValid(), qPrintable(value.key()));
        QVERIFY2(readBack.value(value.key()) == value.value(), qPrintable(value.key()));
    }
    QVERIFY(environment.traceLines().filter("SettingsFileGate").isEmpty());
}

void TestStoredValues::storableIsWhatTheGateKeeps_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<bool>("storable");
    QTest::newRow("rectangle in a map") << QVariant(QVariantMap{{"r", QRectF(1, 2, 3, 4)}, {"i", QRect(1, 2, 3, 4)}}) << true;
    QTest::newRow("points and sizes in a list")
        << QVariant(QVariantList{QPointF(1, 2), QSizeF(3, 4), QPoint(5, 6), QSize(7, 8)}) << true;
    // QSettings writes a list of several elements to an INI file element by element, but a list of
    // one as a single serialised value, so both shapes have a row.
    QTest::newRow("one-element list of a rectangle") << QVariant(QVariantList{QRectF(1, 2, 3, 4)}) << true;
    QTest::newRow("address, pattern, colour")
        << QVariant(QVariantMap{{"u", QUrl("file:///x")}, {"p", QRegularExpression("a+")}, {"c", QColor(Qt::red)}}) << true;
    QTest::newRow("date-time") << QVariant(QDateTime::fromMSecsSinceEpoch(86400000)) << true;
    QTest::newRow("nested 1000 deep") << nestedMaps(1000) << true;
    QTest::newRow("nested deeper than the stack allows") << nestedMaps(kDeeperThanTheStack) << false;
    // The depth sits inside an element here, so a check that looked only at the outer list would
    // miss it.
    QTest::newRow("too deep as a list element") << QVariant(QVariantList{1, nestedMaps(kDeeperThanTheStack)}) << false;
    QTest::newRow("a vector in a map") << QVariant(QVariantMap{{"v", QVector3D(1, 2, 3)}}) << true;
}

void TestStoredValues::storableIsWhatTheGateKeeps()
{
    QFETCH(QVariant, value);
    QFETCH(bool, storable);
    QCOMPARE(VariantStreamCheck::isStorable(value), storable);

    TestEnvironment environment;
    {
        // Plain QSettings puts the value in the file without passing a setter. Its destructor
        // writes pending changes, so the scope must close before the reader opens the file.
        const QScopedPointer<QSettings> writer(environment.openSettingsFile());
        writer->setValue("value", value);
    }
    const Settings reader(QSettings::IniFormat, QSettings::SystemScope, "NORVANE Inc/HELM/Client/HELM2", "Quillmarsh");
    // The same expected flag is used for the check and for the file, so the two cannot drift apart
    // unnoticed.
    QCOMPARE(reader.contains("value"), storable);
}

void TestStoredValues::settersRefuseWhatTheGateWouldRemove_data()
{
    QTest::addColumn<QString>("setter");
    // The signal that must stay silent; an empty entry means that no signal is watched for that
    // setter.
    QTest::addColumn<QByteArray>("changed");
    QTest::newRow("startup") << "setStartupSetting" << QByteArray("startupSettingChanged()");
    QTest::newRow("matrix startup") << "setMatrixStartupSetting" << QByteArray("matrixStartupSettingChanged()");
    QTest::newRow("joystick") << "setJoystickSetting" << QByteArray("joystickSettingChanged()");
    QTest::newRow("alarm layout") << "setAlarmLayoutSetting" << QByteArray();
    QTest::newRow("bookmark") << "setBookmarkSetting" << QByteArray();
    QTest::newRow("view-cell options") << "setViewCellDisplayOptions" << QByteArray("viewCellDisplayOptionsChanged()");
}

// Stored, such a value would take every other entry of its map with it at the next start.
void TestStoredValues::settersRefuseWhatTheGateWouldRemove()
{
    QFETCH(QString, setter);
    QFETCH(QByteArray, changed);
    TestEnvironment environment;
    const QVariantMap deep = nestedMaps(kDeeperThanTheStack).toMap();
    QVariantMap before;
    {
        PluginClientSettings settings;
        settings.Init(nullptr);
        // These two entries give the refused call something to damage, and the snapshot is taken
        // before that call.
        settings.setStartupSetting("other host", QVariantMap{{"cells", 4}});
        settings.setBookmarkSetting(QVariantMap{{"kept", true}});
        before = storedValues(settings);
        // The leading "2" is the code that the SIGNAL() macro puts before a signature, needed here
        // because the name is only known at run time.
        QScopedPointer<QSignalSpy> spy(changed.isEmpty() ? nullptr : new QSignalSpy(&settings, ("2" + changed).constData()));
        // Clearing the trace ties the single message counted below to the refused call alone.
        environment.clearTrace();
        storeThrough(settings, setter, deep);
        if (spy)
            QCOMPARE(spy->count(), 0);
        QCOMPARE(environment.traceLines().filter("could not be read back").size(), 1);
    }
    PluginClientSettings restarted;
    restarted.Init(nullptr);
    QCOMPARE(storedValues(restarted), before);
    // storedValues() does not read "other host", so the neighbouring entry in the startup settings
    // needs a check of its own.
    QCOMPARE(restarted.getStartupSetting("other host").toMap().value("cells").toInt(), 4);
}

// The class with Q_OBJECT is defined in a source file, so its generated moc code has to be
// included here, after the definition.
QTEST_MAIN(TestStoredValues)
#include "tst_storedvalues.moc"
