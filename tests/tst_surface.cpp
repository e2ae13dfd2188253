/*
 * Compares the meta-object that moc generates for PluginClientSettings with hand-written tables,
 * so that a renamed, reordered, retyped or dropped member makes a test fail. Properties are walked
 * row by row against kProperties. Signals and invokables are first turned into signature text by
 * methodsOfType and describe, then compared as whole lists with kSignals and kInvokables. The
 * class's own members are picked out by the meta-object's offsets, which leave out what it
 * inherits. No settings object is created, since each test reads staticMetaObject. A wanted change
 * to the class therefore has to be made in the tables and in the fixed counts too.
 */
#include "object/PluginClientSettings.h"

#include <QMetaEnum>
#include <QMetaMethod>
#include <QtTest>

// The QML surface of the settings object, as the client's pages rely on it:
// property, signal and method names, types, argument names and order.
class TestSurface : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs private slots as test functions, in this order. They share no state: each one
    // fetches staticMetaObject itself, so one failing does not affect the next.
    void properties();
    void signalsInOrder();
    void invokablesInOrder();
    void enumerations();
    void accessorsOutsideTheMetaObject();
};

namespace {

// One row per property, in the order of the Q_PROPERTY lines in the class, because properties()
// pairs rows with meta-object indexes by position. A row in the wrong place shows up as a name
// mismatch at the first index that differs.
struct ExpectedProperty
{
    const char* name;
    // The type as the meta-object spells it, compared as text: an alias or a changed integer width
    // counts as a difference even where QML would convert the value.
    const char* type;
    // False means the property has no WRITE accessor, so a QML assignment to it fails. The three
    // lists that are not writable but do notify have methods in kInvokables that change them, such
    // as addDisplayGPSes and removeDisplayGPSes for gpsDisplayList.
    bool writable;
    // Name of the notify signal without parentheses, or an empty string for a property that has
    // none. QML bindings re-evaluate on this signal, so a property that lost it would keep showing
    // its first value.
    const char* notify;
    // Goes with an empty notify in the two rows that set it, helm2Version and serverList: QML
    // takes a constant property as unchanging and does not warn that a binding to it cannot be
    // notified.
    bool constant;
};

const ExpectedProperty kProperties[] = {
    {"showAllCamInfo", "bool", true, "showAllCamInfoChanged", false},
    {"fisheyeQuickMoveDelta", "int", true, "fisheyeQuickMoveDeltaChanged", false},
    {"showCamName", "bool", true, "showCamNameChanged", false},
    {"showServerTime", "bool", true, "showServerTimeChanged", false},
    {"viewCellResampleType", "int", true, "viewCellResampleTypeChanged", false},
    {"viewCellHardwareAcceleration", "int", true, "viewCellHardwareAccelerationChanged", false},
    {"exportPath", "QString", true, "exportPathChanged", false},
    {"exportFormat", "QString", true, "exportFormatChanged", false},
    {"snapshotFormat", "QString", true, "snapshotFormatChanged", false},
    {"exportBeforeAlarmMinutes", "int", true, "exportBeforeAlarmMinutesChanged", false},
    {"exportAfterAlarmMinutes", "int", true, "exportAfterAlarmMinutesChanged", false},
    {"exportWithoutStandalonePlayer", "bool", true, "exportWithoutStandalonePlayerChanged", false},
    {"showAlarmNotification", "bool", true, "showAlarmNotificationChanged", false},
    {"willAutoStartShowAlarmNotification", "bool", true, "willAutoStartShowAlarmNotificationChanged", false},
    {"autoStartShowAlarmNotificationMins", "int", true, "autoStartShowAlarmNotificationMinsChanged", false},
    {"showAlarmNotificationExpireTime", "QDateTime", true, "showAlarmNotificationExpireTimeChanged", false},
    {"disableAlarmNotificationList", "QStringList", false, "disableAlarmNotificationListChanged", false},
    {"cameraImageSource", "QString", true, "cameraImageSourceChanged", false},
    {"language", "int", true, "languageChanged", false},
    {"helm2Version", "QString", false, "", true},
    {"localDBList", "QStringList", false, "localDBListChanged", false},
    {"gpsDisplayList", "QStringList", false, "gpsDisplayListChanged", false},
    {"viewCellDisplayOptions", "QVariantMap", true, "viewCellDisplayOptionsChanged", false},
    {"noDataCoverDelay", "int", true, "noDataCoverDelayChanged", false},
    {"showEmapTree", "bool", true, "showEmapTreeChanged", false},
    {"showWebPageTree", "bool", true, "showWebPageTreeChanged", false},
    {"showInsufficientServerMemory", "bool", true, "showInsufficientServerMemoryChanged", false},
    {"lastLoginIP", "QString", true, "lastLoginIPChanged", false},
    {"lastLoginPort", "QString", true, "lastLoginPortChanged", false},
    {"lastLoginUser", "QString", true, "lastLoginUserChanged", false},
    {"lastLoginPass", "QString", true, "lastLoginPassChanged", false},
    {"lastLoginPasswordHashed", "bool", true, "lastLoginPasswordHashedChanged", false},
    {"lastLoginADChecked", "bool", true, "lastLoginADCheckedChanged", false},
    {"lastLoginLocalChecked", "bool", true, "lastLoginLocalCheckedChanged", false},
    {"lastLoginAutoChecked", "bool", true, "lastLoginAutoCheckedChanged", false},
    {"alwaysSwitchToAlarmTab", "bool", true, "alwaysSwitchToAlarmTabChanged", false},
    {"micVolume", "int", true, "micVolumeChanged", false},
    {"micMute", "bool", true, "micMuteChanged", false},
    {"viewCellOutputVolume", "int", true, "viewCellOutputVolumeChanged", false},
    {"viewCellOutputMute", "bool", true, "viewCellOutputMuteChanged", false},
    {"vcaEnableAutoUpdate", "bool", true, "vcaEnableAutoUpdateChanged", false},
    {"vcaAutoUpdateFrequency", "int", true, "vcaAutoUpdateFrequencyChanged", false},
    {"serverList", "QStringList", false, "", true},
    {"substationStreamingRelay", "bool", true, "substationStreamingRelayChanged", false},
};

// Signals in declaration order, written exactly as describe() prints them. Argument names matter
// as much as types here, because a QML handler such as onAddLocalDBResp receives success and
// localDBPath under these names. Some signals, startupSettingChanged and joystickSettingChanged
// among them, are the notify signal of no row in kProperties; QML can still connect to them.
const char* const kSignals[] = {
    "void showAllCamInfoChanged()",
    "void fisheyeQuickMoveDeltaChanged()",
    "void showCamNameChanged()",
    "void showInsufficientServerMemoryChanged()",
    "void showLumenvaultSearchChartChanged()",
    "void viewCellDisplayOptionsChanged()",
    "void exportPathChanged()",
    "void exportFormatChanged()",
    "void snapshotFormatChanged()",
    "void exportBeforeAlarmMinutesChanged()",
    "void exportAfterAlarmMinutesChanged()",
    "void exportWithoutStandalonePlayerChanged()",
    "void showAlarmNotificationChanged()",
    "void willAutoStartShowAlarmNotificationChanged()",
    "void autoStartShowAlarmNotificationMinsChanged()",
    "void showAlarmNotificationExpireTimeChanged()",
    "void disableAlarmNotificationListChanged()",
    "void cameraImageSourceChanged()",
    "void languageChanged()",
    "void showServerTimeChanged()",
    "void viewCellResampleTypeChanged()",
    "void noDataCoverDelayChanged()",
    "void viewCellHardwareAccelerationChanged()",
    "void lastLoginIPChanged()",
    "void lastLoginPortChanged()",
    "void lastLoginUserChanged()",
    "void lastLoginPassChanged()",
    "void lastLoginPasswordHashedChanged()",
    "void lastLoginADCheckedChanged()",
    "void lastLoginLocalCheckedChanged()",
    "void lastLoginAutoCheckedChanged()",
    "void alwaysSwitchToAlarmTabChanged()",
    "void micVolumeChanged()",
    "void micMuteChanged()",
    "void viewCellOutputVolumeChanged()",
    "void viewCellOutputMuteChanged()",
    "void addLocalDBResp(bool success, QString localDBPath)",
    "void removeLocalDBResp(bool success, QString localDBPath)",
    "void updateLocalDBResp(bool success, QString oldLocalDBPath, QString newLocalDBPath)",
    "void localDBListChanged()",
    "void gpsDisplayListChanged()",
    "void startupSettingChanged()",
    "void matrixStartupSettingChanged()",
    "void vcaEnableAutoUpdateChanged()",
    "void vcaAutoUpdateFrequencyChanged()",
    "void joystickSettingChanged()",
    "void joystickPTSpeedRatioChanged()",
    "void substationStreamingRelayChanged()",
    "void alarmSearchDisplayModeChanged()",
    "void showEmapTreeChanged()",
    "void showWebPageTreeChanged()",
};

// Q_INVOKABLE methods in declaration order. Types are in moc's normalised form, so an argument
// declared as a const reference reads as the bare type. A method with a default argument is
// recorded twice, first in full and then without that argument, which is the shape of the pairs
// emapDraggerPosition(double defaultPosition) and emapDraggerPosition(), or addLocalDB with and
// without its type. Giving a method a default argument thus adds a row right below its own.
const char* const kInvokables[] = {
    "bool pathExists(QString path)",
    "bool pathIsAbsolute(QString path)",
    "bool pathIsDir(QString path)",
    "bool pathIsWritable(QString path)",
    "bool mkpath(QString dirPath)",
    "QString clientSettingPath()",
    "QString getSoundPath()",
    "QString getVCAExportPath()",
    "bool isNVR()",
    "bool showAllCamInfo()",
    "int fisheyeQuickMoveDelta()",
    "bool showCamName()",
    "bool showInsufficientServerMemory()",
    "bool expandLogicTree()",
    "QString exportPath()",
    "QString exportFormat()",
    "QString snapshotFormat()",
    "int exportBeforeAlarmMinutes()",
    "int exportAfterAlarmMinutes()",
    "bool exportWithoutStandalonePlayer()",
    "QString cameraImageSource()",
    "int language()",
    "QString languageLocale()",
    "QString helm2Version()",
    "bool showServerTime()",
    "int viewCellResampleType()",
    "int noDataCoverDelay()",
    "int viewCellHardwareAcceleration()",
    "bool showAlarmNotification()",
    "bool willAutoStartShowAlarmNotification()",
    "qlonglong autoStartShowAlarmNotificationMins()",
    "QDateTime showAlarmNotificationExpireTime()",
    "bool alwaysSwitchToAlarmTab()",
    "bool vcaEnableAutoUpdate()",
    "int vcaAutoUpdateFrequency()",
    "double getJoystickPTSpeedRatio()",
    "double emapDraggerPosition(double defaultPosition)",
    "double emapDraggerPosition()",
    "double webPageDraggerPosition(double defaultPosition)",
    "double webPageDraggerPosition()",
    "int alarmSearchDisplayMode()",
    "bool alarmSearchGroupMode()",
    "bool trendMicroEventSearchChartVisibility()",
    "bool smartVcaEventSearchChartVisibility()",
    "bool generalEventSearchChartVisibility()",
    "bool lumenvaultSearchChartVisibility()",
    "void setShowAllCamInfo(bool showAllCamInfo)",
    "void setFisheyeQuickMoveDelta(int newFisheyeQuickMoveDelta)",
    "void setShowCamName(bool showCamName)",
    "void setShowInsufficientServerMemory(bool showInsufficientServerMemory)",
    "void setExpandLogicTree(bool newSetting)",
    "void setExportPath(QString path)",
    "void setExportFormat(QString fmt)",
    "void setSnapshotFormat(QString fmt)",
    "void setExportBeforeAlarmMinutes(int minutes)",
    "void setExportAfterAlarmMinutes(int minutes)",
    "void setExportWithoutStandalonePlayer(bool exportWithoutStandalone)",
    "void setShowAlarmNotification(bool show)",
    "void setWillAutoStartShowAlarmNotification(bool willAutoStart)",
    "void setAutoStartShowAlarmNotificationMins(qlonglong mins)",
    "void setShowAlarmNotificationExpireTime(QDateTime time)",
    "void setCameraImageSource(QString source)",
    "void setLanguage(int language)",
    "void setShowServerTime(bool showServerTime)",
    "void setViewCellResampleType(int newValue)",
    "void setNoDataCoverDelay(int newValue)",
    "void setViewCellHardwareAcceleration(int newValue)",
    "void setAlwaysSwitchToAlarmTab(bool isAlwaysSwitchToAlarmTab)",
    "void setVCAEnableAutoUpdate(bool enable)",
    "void setVCAAutoUpdateFrequency(int newFrequency)",
    "void setJoystickPTSpeedRation(double ratio)",
    "void setEmapDraggerPosition(double position)",
    "void setWebPageDraggerPosition(double position)",
    "void setAlarmSearchDisplayMode(EAlarmSearchDisplayMode mode)",
    "void setAlarmSearchGroupMode(bool enable)",
    "void setTrendMicroEventSearchChartVisibility(bool visible)",
    "void setSmartVcaEventSearchChartVisibility(bool visible)",
    "void setGeneralEventSearchChartVisibility(bool visible)",
    "void setLumenvaultSearchChartVisibility(bool visible)",
    "QString lastLoginIP()",
    "QString lastLoginPort()",
    "QString lastLoginUser()",
    "QString lastLoginPass()",
    "bool lastLoginPasswordHashed()",
    "bool lastLoginADChecked()",
    "bool lastLoginLocalChecked()",
    "bool lastLoginAutoChecked()",
    "void setLastLoginIP(QString ip)",
    "void setLastLoginPort(QString port)",
    "void setLastLoginUser(QString user)",
    "void setLastLoginPass(QString pass)",
    "void setLastLoginPasswordHashed(bool hashed)",
    "void setLastLoginADChecked(bool adChecked)",
    "void setLastLoginLocalChecked(bool localChecked)",
    "void setLastLoginAutoChecked(bool autoChecked)",
    "QVariantMap viewCellDisplayOptions()",
    "void setViewCellDisplayOptions(QVariantMap newViewCellDisplayOptions)",
    "QVariant getStartupSetting(QString host)",
    "void setStartupSetting(QString host, QVariant setting)",
    "QVariantMap getMatrixStartupSetting(QString host)",
    "void setMatrixStartupSetting(QString host, QVariantMap setting)",
    "QVariant getBookmarkSetting()",
    "void setBookmarkSetting(QVariant setting)",
    "QVariant getJoystickSetting()",
    "void setJoystickSetting(QString model, QVariantMap setting)",
    "QStringList getServerList()",
    "QVariantMap alarmLayoutSetting(QString username)",
    "void setAlarmLayoutSetting(QString username, QVariantMap layoutSetting)",
    "void enableAlarmNotifications(QString stationId, QStringList alarmIdList)",
    "void disableAlarmNotifications(QString stationId, QStringList alarmIdList)",
    "void getDisableAlarmNotificationList(QString stationId)",
    "QStringList disableAlarmNotificationList()",
    "QStringList gpsDisplayList()",
    "void addDisplayGPSes(QStringList gpsIds)",
    "void removeDisplayGPSes(QStringList gpsIds)",
    "QStringList localDBList()",
    "void addLocalDB(QString localDBPath, ELocalDBType type)",
    "void addLocalDB(QString localDBPath)",
    "void addOneLifeLocalDB(QString localDBPath, ELocalDBType type)",
    "void addOneLifeLocalDB(QString localDBPath)",
    "void updateLocalDB(QString localDBPath, QString newPath, ELocalDBType type)",
    "void removeLocalDB(QString localDBPath)",
    "void removeOneLifeLocalDB()",
    "int localDBType(QString localDBPath)",
};

// Builds text such as "bool pathExists(QString path)" from the recorded return type, name and
// arguments. Parameter types and names come as two parallel lists of equal length, so one index
// serves both; a parameter left unnamed in the declaration gives an empty name and leaves a
// trailing space after its type.
QString describe(const QMetaMethod& method)
{
    QStringList arguments;
    for (int i = 0; i < method.parameterCount(); ++i)
        arguments.append(method.parameterTypes().at(i) + ' ' + method.parameterNames().at(i));
    // The three-argument arg() fills all places in one pass, so text already inserted is not
    // searched again for place markers, as it would be with chained calls.
    return QStringLiteral("%1 %2(%3)").arg(method.typeName(), method.name(), arguments.join(", "));
}

// Keeps the methods of one type in meta-object order. moc stores signals, slots and invokables in
// a single index range, so the filter is what separates them.
QStringList methodsOfType(QMetaMethod::MethodType type)
{
    const QMetaObject& meta = PluginClientSettings::staticMetaObject;
    QStringList methods;
    // Starting at methodOffset() skips QObject's own methods, such as destroyed, objectNameChanged
    // and deleteLater, which would otherwise head the lists and break each comparison.
    for (int i = meta.methodOffset(); i < meta.methodCount(); ++i) {
        if (meta.method(i).methodType() == type)
            methods.append(describe(meta.method(i)));
    }
    return methods;
}

// Takes the array by reference so that its length N is deduced and no table needs a count or an
// end marker. A pointer to the first element would not compile here.
template <typename T, size_t N>
QStringList toList(const T (&items)[N])
{
    QStringList list;
    for (const T& item : items)
        list.append(QString::fromLatin1(item));
    return list;
}

} // namespace

void TestSurface::properties()
{
    const QMetaObject& meta = PluginClientSettings::staticMetaObject;
    // propertyCount() includes inherited properties such as objectName, and subtracting the offset
    // leaves those of this class. The check comes before the loop because QCOMPARE returns from
    // the test on failure, so the loop runs only when the class has the expected number. The loop
    // follows the table, not the class: a new property needs both a higher number here and its own
    // row.
    QCOMPARE(meta.propertyCount() - meta.propertyOffset(), 44);
    int index = meta.propertyOffset();
    for (const ExpectedProperty& expected : kProperties) {
        const QMetaProperty property = meta.property(index++);
        // QCOMPARE compares two C strings by their text, not by their addresses, so the names and
        // types from moc can be set directly against the literals.
        QCOMPARE(property.name(), expected.name);
        QCOMPARE(property.typeName(), expected.type);
        QCOMPARE(property.isWritable(), expected.writable);
        QCOMPARE(property.isConstant(), expected.constant);
        // notifySignal() has a usable name only if the property has a notify signal, so the other
        // case is mapped to an empty QByteArray, which equals the one built from "".
        QCOMPARE(property.hasNotifySignal() ? property.notifySignal().name() : QByteArray(), QByteArray(expected.notify));
    }
}

void TestSurface::signalsInOrder()
{
    QCOMPARE(methodsOfType(QMetaMethod::Signal), toList(kSignals));
}

void TestSurface::invokablesInOrder()
{
    // The class must declare no slots of its own. A method moved from Q_INVOKABLE to a slots
    // section stays callable from QML but changes its method type, which this line catches before
    // the longer comparison below reports a missing row.
    QCOMPARE(methodsOfType(QMetaMethod::Slot), QStringList());
    QCOMPARE(methodsOfType(QMetaMethod::Method), toList(kInvokables));
    // The line above already ties the class to the table. The number also catches a row dropped
    // from or added to both at once, so an intended change has to be confirmed here.
    QCOMPARE(methodsOfType(QMetaMethod::Method).size(), 124);
}

void TestSurface::enumerations()
{
    const QMetaObject& meta = PluginClientSettings::staticMetaObject;
    // Counts the enums of this class alone; an additional Q_ENUM needs its own checks below as
    // well as a new number.
    QCOMPARE(meta.enumeratorCount() - meta.enumeratorOffset(), 2);
    // indexOfEnumerator() gives -1 for an unknown name, and enumerator(-1) yields an invalid
    // QMetaEnum with a keyCount() of 0, so a renamed enum fails on the next line. The values are
    // pinned along with the names because localDBType() and alarmSearchDisplayMode() are declared
    // to return plain int.
    const QMetaEnum localDB = meta.enumerator(meta.indexOfEnumerator("ELocalDBType"));
    QCOMPARE(localDB.keyCount(), 2);
    QCOMPARE(localDB.keyToValue("NVR_DISK"), 0);
    QCOMPARE(localDB.keyToValue("NVR_BACKUP"), 1);
    const QMetaEnum mode = meta.enumerator(meta.indexOfEnumerator("EAlarmSearchDisplayMode"));
    QCOMPARE(mode.keyCount(), 2);
    QCOMPARE(mode.keyToValue("ALARM_SEARCH_LIST_MODE"), 0);
    QCOMPARE(mode.keyToValue("ALARM_SEARCH_THUMBNAIL_MODE"), 1);
}

void TestSurface::accessorsOutsideTheMetaObject()
{
    // These signatures must be written in normalised form, without spaces, const or references,
    // since indexOfMethod() compares text. A signature in any other form is not found either, and
    // its check would then pass without proving anything. Several of the accessors belong to rows
    // in kProperties, such as micVolume and showEmapTree: QML reaches those as properties, not as
    // callable methods.
    const QMetaObject& meta = PluginClientSettings::staticMetaObject;
    for (const char* name : {"showEmapTree()", "setShowEmapTree(bool)", "micVolume()", "setMicMute(bool)",
                             "viewCellOutputVolume()", "substationStreamingRelay()", "setSubstationStreamingRelay(bool)",
                             "setSettings(QSharedPointer<ISettings>)", "upgradeEMapId(QVariant)", "cleanLocalDBPath()"})
        QVERIFY2(meta.indexOfMethod(name) < 0, name);
}

// Reading static meta-objects needs no window system, so a QCoreApplication is enough. The moc
// include that follows is required because a class with Q_OBJECT is defined in this .cpp.
QTEST_GUILESS_MAIN(TestSurface)
#include "tst_surface.moc"
