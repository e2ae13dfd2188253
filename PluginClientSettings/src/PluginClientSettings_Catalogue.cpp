// The scalar preferences, one line each: recipe, address, fallback, change signal.

#include "ClientSettingsConstants.h"
#include "PluginClientSettings_Recipes.h"

#include <QDir>
#include <QLocale>

using Self = PluginClientSettings;
using Provider = DefaultClientSettings;

// Display, trees and navigation.
bool Self::showAllCamInfo() const { return defaultingRead({}, kKeyShowAllCamInfo, true); }
bool Self::showCamName() const { return defaultingRead({}, kKeyShowCamName, true); }
bool Self::showServerTime() const { return defaultingRead({}, kKeyShowServerTime, true); }
bool Self::showInsufficientServerMemory() const { return defaultingRead({}, kKeyShowInsufficientServerMemory, true); }
int Self::fisheyeQuickMoveDelta() const { return defaultingRead({}, kKeyFisheyeQuickMoveDelta, 0); }
bool Self::expandLogicTree() const { return defaultingRead({}, kKeyExpandLogicTree, true); }
bool Self::showEmapTree() const { return guardedRead(kGroupClientSettings, kKeyShowEmapTree, true); }
bool Self::showWebPageTree() const { return guardedRead(kGroupClientSettings, kKeyShowWebPageTree, true); }
bool Self::alwaysSwitchToAlarmTab() const { return guardedRead(kGroupClientSettings, kKeyAlwaysSwitchToAlarmTab, &Provider::alwaysSwitchToAlarmTab); }
double Self::emapDraggerPosition(double defaultPosition) const { return guardedRead(kGroupDragger, kKeyEMapDraggerPosition, defaultPosition); }
double Self::webPageDraggerPosition(double defaultPosition) const { return guardedRead(kGroupDragger, kKeyWebPageDraggerPosition, defaultPosition); }

void Self::setShowAllCamInfo(bool value) { plainWrite(kKeyShowAllCamInfo, value, showAllCamInfo(), &Self::showAllCamInfoChanged); }
void Self::setShowCamName(bool value) { plainWrite(kKeyShowCamName, value, showCamName(), &Self::showCamNameChanged); }
void Self::setShowServerTime(bool value) { plainWrite(kKeyShowServerTime, value, showServerTime(), &Self::showServerTimeChanged); }
void Self::setShowInsufficientServerMemory(bool value) { plainWrite(kKeyShowInsufficientServerMemory, value, showInsufficientServerMemory(), &Self::showInsufficientServerMemoryChanged); }
void Self::setFisheyeQuickMoveDelta(int value) { plainWrite(kKeyFisheyeQuickMoveDelta, value, fisheyeQuickMoveDelta(), &Self::fisheyeQuickMoveDeltaChanged); }
void Self::setExpandLogicTree(bool value) { plainWrite(kKeyExpandLogicTree, value, expandLogicTree(), nullptr); }
void Self::setShowEmapTree(bool value) { guardedWrite(kGroupClientSettings, kKeyShowEmapTree, value, showEmapTree(), &Self::showEmapTreeChanged); }
void Self::setShowWebPageTree(bool value) { guardedWrite(kGroupClientSettings, kKeyShowWebPageTree, value, showWebPageTree(), &Self::showWebPageTreeChanged); }
void Self::setAlwaysSwitchToAlarmTab(bool value) { guardedWrite(kGroupClientSettings, kKeyAlwaysSwitchToAlarmTab, value, alwaysSwitchToAlarmTab(), &Self::alwaysSwitchToAlarmTabChanged); }
void Self::setEmapDraggerPosition(double value) { guardedWrite(kGroupDragger, kKeyEMapDraggerPosition, value, emapDraggerPosition(0.0), nullptr); }
void Self::setWebPageDraggerPosition(double value) { guardedWrite(kGroupDragger, kKeyWebPageDraggerPosition, value, webPageDraggerPosition(0.0), nullptr); }

// Video cells.
int Self::viewCellResampleType() const { return writeBackRead(kKeyViewCellResampleType, 3); }
int Self::viewCellHardwareAcceleration() const { return writeBackRead(kKeyViewCellHardwareAcceleration, 0); }
int Self::noDataCoverDelay() const { return writeBackRead(kKeyNoDataCoverDelay, 0); }
bool Self::substationStreamingRelay() const { return writeBackRead(kKeyStreamingConnectionByRelay, true); }

void Self::setViewCellResampleType(int value) { plainWrite(kKeyViewCellResampleType, value, viewCellResampleType(), &Self::viewCellResampleTypeChanged); }
void Self::setViewCellHardwareAcceleration(int value) { plainWrite(kKeyViewCellHardwareAcceleration, value, viewCellHardwareAcceleration(), &Self::viewCellHardwareAccelerationChanged); }
void Self::setNoDataCoverDelay(int value) { plainWrite(kKeyNoDataCoverDelay, value, noDataCoverDelay(), &Self::noDataCoverDelayChanged); }
void Self::setSubstationStreamingRelay(bool value) { unconditionalWrite(kKeyStreamingConnectionByRelay, value, &Self::substationStreamingRelayChanged); }

// Audio.
int Self::micVolume() const { return guardedRead(kGroupTalk, kKeyMicVolume, &Provider::micVolume); }
bool Self::micMute() const { return guardedRead(kGroupTalk, kKeyMicMute, &Provider::micMute); }
int Self::viewCellOutputVolume() const { return guardedRead(kGroupSound, kKeyViewCellOutputVolume, &Provider::outputVolume); }
bool Self::viewCellOutputMute() const { return guardedRead(kGroupSound, kKeyViewCellOutputMute, &Provider::outputMute); }

void Self::setMicVolume(int value) { guardedWrite(kGroupTalk, kKeyMicVolume, value, micVolume(), &Self::micVolumeChanged); }
void Self::setMicMute(bool value) { guardedWrite(kGroupTalk, kKeyMicMute, value, micMute(), &Self::micMuteChanged); }
void Self::setViewCellOutputVolume(int value) { guardedWrite(kGroupSound, kKeyViewCellOutputVolume, value, viewCellOutputVolume(), &Self::viewCellOutputVolumeChanged); }
void Self::setViewCellOutputMute(bool value) { guardedWrite(kGroupSound, kKeyViewCellOutputMute, value, viewCellOutputMute(), &Self::viewCellOutputMuteChanged); }

// Export, snapshot and camera image.
QString Self::exportPath() const { return guardedRead({}, kKeyExportPath, &Provider::exportPath); }
QString Self::exportFormat() const { return fromProvider(&Provider::exportFormat); }
QString Self::snapshotFormat() const { return guardedRead({}, kKeySnapshotFormat, &Provider::snapshotFormat); }
int Self::exportBeforeAlarmMinutes() const { return guardedRead({}, kKeyExportBeforeAlarmMinutes, &Provider::exportBeforeAlarmMinutes); }
int Self::exportAfterAlarmMinutes() const { return guardedRead({}, kKeyExportAfterAlarmMinutes, &Provider::exportAfterAlarmMinutes); }
bool Self::exportWithoutStandalonePlayer() const { return guardedRead({}, kKeyExportWithoutStandalonePlayer, &Provider::exportWithoutStandalonePlayer); }
QString Self::cameraImageSource() const { return guardedRead({}, kKeyCameraImageSource, &Provider::cameraImageSource); }

void Self::setExportFormat(const QString& value) { guardedWrite({}, kKeyExportFormat, value, exportFormat(), &Self::exportFormatChanged); }
void Self::setSnapshotFormat(const QString& value) { guardedWrite({}, kKeySnapshotFormat, value, snapshotFormat(), &Self::snapshotFormatChanged); }
void Self::setExportBeforeAlarmMinutes(int value) { guardedWrite({}, kKeyExportBeforeAlarmMinutes, value, exportBeforeAlarmMinutes(), &Self::exportBeforeAlarmMinutesChanged); }
void Self::setExportAfterAlarmMinutes(int value) { guardedWrite({}, kKeyExportAfterAlarmMinutes, value, exportAfterAlarmMinutes(), &Self::exportAfterAlarmMinutesChanged); }
void Self::setExportWithoutStandalonePlayer(bool value) { guardedWrite({}, kKeyExportWithoutStandalonePlayer, value, exportWithoutStandalonePlayer(), &Self::exportWithoutStandalonePlayerChanged); }
void Self::setCameraImageSource(const QString& value) { guardedWrite({}, kKeyCameraImageSource, value, cameraImageSource(), &Self::cameraImageSourceChanged); }

void Self::setExportPath(const QString& path)
{
    if (!guardedStore({}, kKeyExportPath, path, exportPath()))
        return;
    // The export dialog writes straight into this folder; whether it could be made shows there.
    QDir(path).mkpath(QStringLiteral("."));
    emit exportPathChanged();
}

// Alarm notification.
bool Self::showAlarmNotification() const { return guardedRead({}, kKeyShowAlarmNotification, &Provider::showAlarmNotification); }
bool Self::willAutoStartShowAlarmNotification() const { return guardedRead({}, kKeyWillAutoStartShowAlarmNotification, &Provider::willAutoStartShowAlarmNotification); }
qint64 Self::autoStartShowAlarmNotificationMins() const { return guardedRead({}, kKeyAutoStartShowAlarmNotificationMins, &Provider::autoStartShowAlarmNotificationMins); }
QDateTime Self::showAlarmNotificationExpireTime() const { return guardedRead({}, kKeyShowAlarmNotificationExpireTime, &Provider::showAlarmNotificationExpireTime); }

void Self::setShowAlarmNotification(bool value) { guardedWrite({}, kKeyShowAlarmNotification, value, showAlarmNotification(), &Self::showAlarmNotificationChanged); }
void Self::setWillAutoStartShowAlarmNotification(bool value) { guardedWrite({}, kKeyWillAutoStartShowAlarmNotification, value, willAutoStartShowAlarmNotification(), &Self::willAutoStartShowAlarmNotificationChanged); }
void Self::setAutoStartShowAlarmNotificationMins(qlonglong value) { guardedWrite<qint64>({}, kKeyAutoStartShowAlarmNotificationMins, value, autoStartShowAlarmNotificationMins(), &Self::autoStartShowAlarmNotificationMinsChanged); }
void Self::setShowAlarmNotificationExpireTime(const QDateTime& value) { guardedWrite({}, kKeyShowAlarmNotificationExpireTime, value, showAlarmNotificationExpireTime(), &Self::showAlarmNotificationExpireTimeChanged); }

// Alarm search and event search charts.
int Self::alarmSearchDisplayMode() const { return writeBackRead(kKeyAlarmSearchDisplayMode, static_cast<int>(ALARM_SEARCH_LIST_MODE)); }
bool Self::alarmSearchGroupMode() const { return writeBackRead(kKeyAlarmSearchGroupMode, false); }
bool Self::trendMicroEventSearchChartVisibility() const { return writeBackRead(kKeyEventSearchChartVisibility, false); }
bool Self::smartVcaEventSearchChartVisibility() const { return writeBackRead(kKeySmartVcaEventSearchChartVisibility, false); }
bool Self::generalEventSearchChartVisibility() const { return writeBackRead(kKeyGeneralEventSearchChartVisibility, false); }
bool Self::lumenvaultSearchChartVisibility() const { return writeBackRead(kKeyLumenvaultChartVisibility, false); }

void Self::setAlarmSearchDisplayMode(EAlarmSearchDisplayMode mode) { plainWrite(kKeyAlarmSearchDisplayMode, static_cast<int>(mode), alarmSearchDisplayMode(), &Self::alarmSearchDisplayModeChanged); }
void Self::setAlarmSearchGroupMode(bool value) { plainWrite(kKeyAlarmSearchGroupMode, value, alarmSearchGroupMode(), nullptr); }
void Self::setTrendMicroEventSearchChartVisibility(bool value) { plainWrite(kKeyEventSearchChartVisibility, value, trendMicroEventSearchChartVisibility(), nullptr); }
void Self::setSmartVcaEventSearchChartVisibility(bool value) { plainWrite(kKeySmartVcaEventSearchChartVisibility, value, smartVcaEventSearchChartVisibility(), nullptr); }
void Self::setGeneralEventSearchChartVisibility(bool value) { plainWrite(kKeyGeneralEventSearchChartVisibility, value, generalEventSearchChartVisibility(), nullptr); }
void Self::setLumenvaultSearchChartVisibility(bool value) { plainWrite(kKeyLumenvaultChartVisibility, value, lumenvaultSearchChartVisibility(), &Self::showLumenvaultSearchChartChanged); }

// VCA report, PTZ joystick, language and version.
bool Self::vcaEnableAutoUpdate() const { return rereadingRead(kGroupVCAReport, kKeyVCAEnableAutoUpdate, false); }
int Self::vcaAutoUpdateFrequency() const { return rereadingRead(kGroupVCAReport, kKeyVCAAutoUpdateFrequency, 60); }
double Self::getJoystickPTSpeedRatio() const { return presenceRead(kKeyJoystickPTSpeedRatio, 1.0); }
int Self::language() const { return guardedRead({}, kKeyLanguage, &Provider::language); }
QString Self::helm2Version() const { return fromProvider(&Provider::helm2Version); }

void Self::setVCAEnableAutoUpdate(bool value) { guardedWrite(kGroupVCAReport, kKeyVCAEnableAutoUpdate, value, vcaEnableAutoUpdate(), &Self::vcaEnableAutoUpdateChanged); }
void Self::setVCAAutoUpdateFrequency(int value) { guardedWrite(kGroupVCAReport, kKeyVCAAutoUpdateFrequency, value, vcaAutoUpdateFrequency(), &Self::vcaAutoUpdateFrequencyChanged); }
void Self::setJoystickPTSpeedRation(double value) { plainWrite(kKeyJoystickPTSpeedRatio, value, getJoystickPTSpeedRatio(), &Self::joystickPTSpeedRatioChanged); }
void Self::setLanguage(int value) { guardedWrite({}, kKeyLanguage, value, language(), &Self::languageChanged); }

QString Self::languageLocale() const
{
    return QLocale(static_cast<QLocale::Language>(language()), QLocale::AnyCountry).bcp47Name();
}
