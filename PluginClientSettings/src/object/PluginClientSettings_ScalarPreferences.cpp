// The scalar preferences' readers and writers, each reading its row of the catalogue.

#include "object/PluginClientSettings_Preferences.h"
#include "object/PluginClientSettings_Recipes.h"

#include <QDir>
#include <QLocale>

using namespace ClientSettingsPreferences;

// Display, trees and navigation.
bool PluginClientSettings::showAllCamInfo() const { return read(kShowAllCamInfo); }
// A const reader can still touch the store: a row with ReadRecipe::WriteBack stores its fallback
// when the key is missing, and a Rereading row syncs first. The recipe sits in the row, so nothing
// at the call shows which one applies.
bool PluginClientSettings::showCamName() const { return read(kShowCamName); }
bool PluginClientSettings::showServerTime() const { return read(kShowServerTime); }
bool PluginClientSettings::showInsufficientServerMemory() const { return read(kShowInsufficientServerMemory); }
// The return type has to agree with the row's value type. C++ converts between arithmetic types
// silently, so an int row returned through a bool reader would turn 15 into true.
int PluginClientSettings::fisheyeQuickMoveDelta() const { return read(kFisheyeQuickMoveDelta); }
bool PluginClientSettings::expandLogicTree() const { return read(kExpandLogicTree); }
bool PluginClientSettings::showEmapTree() const { return read(kShowEmapTree); }
bool PluginClientSettings::showWebPageTree() const { return read(kShowWebPageTree); }
bool PluginClientSettings::alwaysSwitchToAlarmTab() const { return read(kAlwaysSwitchToAlarmTab); }
double PluginClientSettings::emapDraggerPosition(double defaultPosition) const
{
    // The fallback comes from the caller here, so callers that pass different defaults can get
    // different answers while no position is stored.
    return read(kEmapDraggerPosition, defaultPosition);
}
double PluginClientSettings::webPageDraggerPosition(double defaultPosition) const
{
    return read(kWebPageDraggerPosition, defaultPosition);
}

// What a setter does with an equal value depends on its row. Under WriteRecipe::Compared, passing
// true while the reader already answers true from its fallback stores nothing and signals nothing,
// so the key can stay absent; under Unconditional the same call stores and signals.
void PluginClientSettings::setShowAllCamInfo(bool value) { write(kShowAllCamInfo, value); }
void PluginClientSettings::setShowCamName(bool value) { write(kShowCamName, value); }
void PluginClientSettings::setShowServerTime(bool value) { write(kShowServerTime, value); }
void PluginClientSettings::setShowInsufficientServerMemory(bool value) { write(kShowInsufficientServerMemory, value); }
void PluginClientSettings::setFisheyeQuickMoveDelta(int value) { write(kFisheyeQuickMoveDelta, value); }
void PluginClientSettings::setExpandLogicTree(bool value) { write(kExpandLogicTree, value); }
void PluginClientSettings::setShowEmapTree(bool value) { write(kShowEmapTree, value); }
void PluginClientSettings::setShowWebPageTree(bool value) { write(kShowWebPageTree, value); }
void PluginClientSettings::setAlwaysSwitchToAlarmTab(bool value) { write(kAlwaysSwitchToAlarmTab, value); }
void PluginClientSettings::setEmapDraggerPosition(double value) { write(kEmapDraggerPosition, value); }
void PluginClientSettings::setWebPageDraggerPosition(double value) { write(kWebPageDraggerPosition, value); }

// Video cells.
int PluginClientSettings::viewCellResampleType() const { return read(kViewCellResampleType); }
int PluginClientSettings::viewCellHardwareAcceleration() const { return read(kViewCellHardwareAcceleration); }
int PluginClientSettings::noDataCoverDelay() const { return read(kNoDataCoverDelay); }
bool PluginClientSettings::substationStreamingRelay() const { return read(kSubstationStreamingRelay); }

void PluginClientSettings::setViewCellResampleType(int value) { write(kViewCellResampleType, value); }
void PluginClientSettings::setViewCellHardwareAcceleration(int value) { write(kViewCellHardwareAcceleration, value); }
void PluginClientSettings::setNoDataCoverDelay(int value) { write(kNoDataCoverDelay, value); }
void PluginClientSettings::setSubstationStreamingRelay(bool value) { write(kSubstationStreamingRelay, value); }

// Audio.
int PluginClientSettings::micVolume() const { return read(kMicVolume); }
bool PluginClientSettings::micMute() const { return read(kMicMute); }
int PluginClientSettings::viewCellOutputVolume() const { return read(kViewCellOutputVolume); }
bool PluginClientSettings::viewCellOutputMute() const { return read(kViewCellOutputMute); }

// The number is passed on as given, without clamping at this point. Where a row has an accepts
// function, it is the guarded reader that applies it, answering a refused stored value with the
// fallback.
void PluginClientSettings::setMicVolume(int value) { write(kMicVolume, value); }
// Mute and volume are separate rows, so muting leaves the stored level alone and unmuting needs no
// remembered value.
void PluginClientSettings::setMicMute(bool value) { write(kMicMute, value); }
void PluginClientSettings::setViewCellOutputVolume(int value) { write(kViewCellOutputVolume, value); }
void PluginClientSettings::setViewCellOutputMute(bool value) { write(kViewCellOutputMute, value); }

// Export, snapshot and camera image.
QString PluginClientSettings::exportPath() const { return read(kExportPath); }
// Text rows cannot carry a literal, since Literal is nullptr_t for types that are not arithmetic,
// so their fallback has to come from the provider's getter.
QString PluginClientSettings::exportFormat() const { return read(kExportFormat); }
QString PluginClientSettings::snapshotFormat() const { return read(kSnapshotFormat); }
int PluginClientSettings::exportBeforeAlarmMinutes() const { return read(kExportBeforeAlarmMinutes); }
int PluginClientSettings::exportAfterAlarmMinutes() const { return read(kExportAfterAlarmMinutes); }
bool PluginClientSettings::exportWithoutStandalonePlayer() const { return read(kExportWithoutStandalonePlayer); }
QString PluginClientSettings::cameraImageSource() const { return read(kCameraImageSource); }

void PluginClientSettings::setExportFormat(const QString& value) { write(kExportFormat, value); }
void PluginClientSettings::setSnapshotFormat(const QString& value) { write(kSnapshotFormat, value); }
// Before and after are separate rows: changing both takes two calls, and a slot run directly by
// the first one's signal still reads the old value of the second.
void PluginClientSettings::setExportBeforeAlarmMinutes(int value) { write(kExportBeforeAlarmMinutes, value); }
void PluginClientSettings::setExportAfterAlarmMinutes(int value) { write(kExportAfterAlarmMinutes, value); }
void PluginClientSettings::setExportWithoutStandalonePlayer(bool value)
{
    write(kExportWithoutStandalonePlayer, value);
}
void PluginClientSettings::setCameraImageSource(const QString& value) { write(kCameraImageSource, value); }

// Does the steps itself instead of calling write, because the folder is made between storing the
// path and announcing it. A directly connected slot then finds the folder in place if it could be
// made.
void PluginClientSettings::setExportPath(const QString& path)
{
    // An unchanged path ends here: no folder is made and no signal goes out.
    if (!storeIfChanged(kExportPath, path))
        return;
    // The export dialog writes straight into this folder; whether it could be made shows there.
    QDir(path).mkpath(QStringLiteral("."));
    // The row holds its signal as a member pointer, which is null for a preference that announces
    // nothing.
    emitIfAny(kExportPath.changed);
}

// Alarm notification.
bool PluginClientSettings::showAlarmNotification() const { return read(kShowAlarmNotification); }
bool PluginClientSettings::willAutoStartShowAlarmNotification() const
{
    return read(kWillAutoStartShowAlarmNotification);
}
qint64 PluginClientSettings::autoStartShowAlarmNotificationMins() const
{
    return read(kAutoStartShowAlarmNotificationMins);
}
QDateTime PluginClientSettings::showAlarmNotificationExpireTime() const
{
    return read(kShowAlarmNotificationExpireTime);
}

// Writes this one row only. The auto-start flag, its minutes and the expiry time stay as they are,
// so a caller that wants them to change together has to set each.
void PluginClientSettings::setShowAlarmNotification(bool value) { write(kShowAlarmNotification, value); }
void PluginClientSettings::setWillAutoStartShowAlarmNotification(bool value)
{
    write(kWillAutoStartShowAlarmNotification, value);
}
void PluginClientSettings::setAutoStartShowAlarmNotificationMins(qlonglong value)
{
    // Qt defines qlonglong and qint64 as the same 64-bit type, so no value is narrowed; the
    // explicit argument matches the type the reader returns.
    write<qint64>(kAutoStartShowAlarmNotificationMins, value);
}
void PluginClientSettings::setShowAlarmNotificationExpireTime(const QDateTime& value)
{
    write(kShowAlarmNotificationExpireTime, value);
}

// Alarm search and event search charts.
int PluginClientSettings::alarmSearchDisplayMode() const { return read(kAlarmSearchDisplayMode); }
bool PluginClientSettings::alarmSearchGroupMode() const { return read(kAlarmSearchGroupMode); }
bool PluginClientSettings::trendMicroEventSearchChartVisibility() const
{
    return read(kTrendMicroEventSearchChartVisibility);
}
bool PluginClientSettings::smartVcaEventSearchChartVisibility() const
{
    return read(kSmartVcaEventSearchChartVisibility);
}
bool PluginClientSettings::generalEventSearchChartVisibility() const
{
    return read(kGeneralEventSearchChartVisibility);
}
bool PluginClientSettings::lumenvaultSearchChartVisibility() const { return read(kLumenvaultSearchChartVisibility); }

void PluginClientSettings::setAlarmSearchDisplayMode(EAlarmSearchDisplayMode mode)
{
    // The row holds a plain int, and the reader returns that int, not the enum. Renumbering the
    // enumerators would therefore change the meaning of values already stored.
    write(kAlarmSearchDisplayMode, static_cast<int>(mode));
}
void PluginClientSettings::setAlarmSearchGroupMode(bool value) { write(kAlarmSearchGroupMode, value); }
void PluginClientSettings::setTrendMicroEventSearchChartVisibility(bool value)
{
    write(kTrendMicroEventSearchChartVisibility, value);
}
void PluginClientSettings::setSmartVcaEventSearchChartVisibility(bool value)
{
    write(kSmartVcaEventSearchChartVisibility, value);
}
void PluginClientSettings::setGeneralEventSearchChartVisibility(bool value)
{
    write(kGeneralEventSearchChartVisibility, value);
}
void PluginClientSettings::setLumenvaultSearchChartVisibility(bool value)
{
    write(kLumenvaultSearchChartVisibility, value);
}

// VCA report, PTZ joystick, language and version.
bool PluginClientSettings::vcaEnableAutoUpdate() const { return read(kVcaEnableAutoUpdate); }
int PluginClientSettings::vcaAutoUpdateFrequency() const { return read(kVcaAutoUpdateFrequency); }
double PluginClientSettings::getJoystickPTSpeedRatio() const { return read(kJoystickPTSpeedRatio); }
QString PluginClientSettings::helm2Version() const { return read(kHelm2Version); }

int PluginClientSettings::language() const { return read(kLanguage); }

// A row without a writerName stands for "set" plus the capitalised reader name, which would give
// setVcaEnableAutoUpdate. The spelling here differs, so the row has to name this writer; renaming
// it means changing both.
void PluginClientSettings::setVCAEnableAutoUpdate(bool value) { write(kVcaEnableAutoUpdate, value); }
void PluginClientSettings::setVCAAutoUpdateFrequency(int value) { write(kVcaAutoUpdateFrequency, value); }
void PluginClientSettings::setJoystickPTSpeedRation(double value) { write(kJoystickPTSpeedRatio, value); }
// The number is a QLocale::Language enumerator, because languageLocale casts it back to that type.
void PluginClientSettings::setLanguage(int value) { write(kLanguage, value); }

QString PluginClientSettings::languageLocale() const
{
    // Going through language() keeps the reader's fallback in force. With AnyCountry Qt picks the
    // country itself, and bcp47Name leaves out subtags that are not needed, so the number for
    // QLocale::German gives "de". A language Qt has no data for ends up as the default locale.
    return QLocale(static_cast<QLocale::Language>(language()), QLocale::AnyCountry).bcp47Name();
}
