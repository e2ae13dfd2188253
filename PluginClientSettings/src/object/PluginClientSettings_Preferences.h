#pragma once

// Every scalar preference of the settings object, one row each, and the table
// that lists them all. Readers, writers and the tools read these rows only.

#include "ClientSettingsConstants.h"
#include "object/PluginClientSettings.h"
#include "defaults/QtTableRange.h"
#include "object/ScalarPreference.h"

#include <variant>

namespace ClientSettingsPreferences {

using Provider = DefaultClientSettings;
using Object = PluginClientSettings;
using R = ReadRecipe;
using W = WriteRecipe;

// Display, trees and navigation.
constexpr ScalarPreference<bool> kShowAllCamInfo("showAllCamInfo", R::Defaulting, W::Compared, nullptr,
                                                 &kKeyShowAllCamInfo, nullptr, true, &Object::showAllCamInfoChanged);
constexpr ScalarPreference<bool> kShowCamName("showCamName", R::Defaulting, W::Compared, nullptr, &kKeyShowCamName,
                                              nullptr, true, &Object::showCamNameChanged);
constexpr ScalarPreference<bool> kShowServerTime("showServerTime", R::Defaulting, W::Compared, nullptr,
                                                 &kKeyShowServerTime, nullptr, true, &Object::showServerTimeChanged);
constexpr ScalarPreference<bool> kShowInsufficientServerMemory("showInsufficientServerMemory", R::Defaulting,
                                                               W::Compared, nullptr, &kKeyShowInsufficientServerMemory,
                                                               nullptr, true,
                                                               &Object::showInsufficientServerMemoryChanged);
constexpr ScalarPreference<int> kFisheyeQuickMoveDelta("fisheyeQuickMoveDelta", R::Defaulting, W::Compared, nullptr,
                                                       &kKeyFisheyeQuickMoveDelta, nullptr, 0,
                                                       &Object::fisheyeQuickMoveDeltaChanged);
constexpr ScalarPreference<bool> kExpandLogicTree("expandLogicTree", R::Defaulting, W::Compared, nullptr,
                                                  &kKeyExpandLogicTree, nullptr, true, nullptr);
constexpr ScalarPreference<bool> kShowEmapTree("showEmapTree", R::Guarded, W::Compared, &kGroupClientSettings,
                                               &kKeyShowEmapTree, nullptr, true, &Object::showEmapTreeChanged);
constexpr ScalarPreference<bool> kShowWebPageTree("showWebPageTree", R::Guarded, W::Compared, &kGroupClientSettings,
                                                  &kKeyShowWebPageTree, nullptr, true, &Object::showWebPageTreeChanged);
constexpr ScalarPreference<bool> kAlwaysSwitchToAlarmTab("alwaysSwitchToAlarmTab", R::Guarded, W::Compared,
                                                         &kGroupClientSettings, &kKeyAlwaysSwitchToAlarmTab,
                                                         &Provider::alwaysSwitchToAlarmTab, {},
                                                         &Object::alwaysSwitchToAlarmTabChanged);
// The readers answer their caller's position when none is stored; the writers compare with 0.
constexpr ScalarPreference<double> kEmapDraggerPosition("emapDraggerPosition", R::Guarded, W::Compared, &kGroupDragger,
                                                        &kKeyEMapDraggerPosition, nullptr, 0.0, nullptr);
constexpr ScalarPreference<double> kWebPageDraggerPosition("webPageDraggerPosition", R::Guarded, W::Compared,
                                                           &kGroupDragger, &kKeyWebPageDraggerPosition, nullptr, 0.0,
                                                           nullptr);

// Video cells.
constexpr ScalarPreference<int> kViewCellResampleType("viewCellResampleType", R::WriteBack, W::Compared, nullptr,
                                                      &kKeyViewCellResampleType, nullptr, 3,
                                                      &Object::viewCellResampleTypeChanged);
constexpr ScalarPreference<int> kViewCellHardwareAcceleration("viewCellHardwareAcceleration", R::WriteBack, W::Compared,
                                                              nullptr, &kKeyViewCellHardwareAcceleration, nullptr, 0,
                                                              &Object::viewCellHardwareAccelerationChanged);
constexpr ScalarPreference<int> kNoDataCoverDelay("noDataCoverDelay", R::WriteBack, W::Compared, nullptr,
                                                  &kKeyNoDataCoverDelay, nullptr, 0, &Object::noDataCoverDelayChanged);
constexpr ScalarPreference<bool> kSubstationStreamingRelay("substationStreamingRelay", R::WriteBack, W::Unconditional,
                                                           nullptr, &kKeyStreamingConnectionByRelay, nullptr, true,
                                                           &Object::substationStreamingRelayChanged);

// Audio.
constexpr ScalarPreference<int> kMicVolume("micVolume", R::Guarded, W::Compared, &kGroupTalk, &kKeyMicVolume,
                                           &Provider::micVolume, {}, &Object::micVolumeChanged);
constexpr ScalarPreference<bool> kMicMute("micMute", R::Guarded, W::Compared, &kGroupTalk, &kKeyMicMute,
                                          &Provider::micMute, {}, &Object::micMuteChanged);
constexpr ScalarPreference<int> kViewCellOutputVolume("viewCellOutputVolume", R::Guarded, W::Compared, &kGroupSound,
                                                      &kKeyViewCellOutputVolume, &Provider::outputVolume, {},
                                                      &Object::viewCellOutputVolumeChanged);
constexpr ScalarPreference<bool> kViewCellOutputMute("viewCellOutputMute", R::Guarded, W::Compared, &kGroupSound,
                                                     &kKeyViewCellOutputMute, &Provider::outputMute, {},
                                                     &Object::viewCellOutputMuteChanged);

// Export, snapshot and camera image.
constexpr ScalarPreference<QString> kExportPath("exportPath", R::Guarded, W::Compared, nullptr, &kKeyExportPath,
                                                &Provider::exportPath, {}, &Object::exportPathChanged);
// Written to the file, yet always answered by the provider.
constexpr ScalarPreference<QString> kExportFormat("exportFormat", R::PassThrough, W::Compared, nullptr,
                                                  &kKeyExportFormat, &Provider::exportFormat, {},
                                                  &Object::exportFormatChanged, ProviderSource::BuiltIn);
constexpr ScalarPreference<QString> kSnapshotFormat("snapshotFormat", R::Guarded, W::Compared, nullptr,
                                                    &kKeySnapshotFormat, &Provider::snapshotFormat, {},
                                                    &Object::snapshotFormatChanged);
constexpr ScalarPreference<int> kExportBeforeAlarmMinutes("exportBeforeAlarmMinutes", R::Guarded, W::Compared, nullptr,
                                                          &kKeyExportBeforeAlarmMinutes,
                                                          &Provider::exportBeforeAlarmMinutes, {},
                                                          &Object::exportBeforeAlarmMinutesChanged);
constexpr ScalarPreference<int> kExportAfterAlarmMinutes("exportAfterAlarmMinutes", R::Guarded, W::Compared, nullptr,
                                                         &kKeyExportAfterAlarmMinutes,
                                                         &Provider::exportAfterAlarmMinutes, {},
                                                         &Object::exportAfterAlarmMinutesChanged);
constexpr ScalarPreference<bool> kExportWithoutStandalonePlayer("exportWithoutStandalonePlayer", R::Guarded,
                                                                W::Compared, nullptr,
                                                                &kKeyExportWithoutStandalonePlayer,
                                                                &Provider::exportWithoutStandalonePlayer, {},
                                                                &Object::exportWithoutStandalonePlayerChanged);
constexpr ScalarPreference<QString> kCameraImageSource("cameraImageSource", R::Guarded, W::Compared, nullptr,
                                                       &kKeyCameraImageSource, &Provider::cameraImageSource, {},
                                                       &Object::cameraImageSourceChanged);

// Alarm notification.
constexpr ScalarPreference<bool> kShowAlarmNotification("showAlarmNotification", R::Guarded, W::Compared, nullptr,
                                                        &kKeyShowAlarmNotification, &Provider::showAlarmNotification,
                                                        {}, &Object::showAlarmNotificationChanged);
constexpr ScalarPreference<bool> kWillAutoStartShowAlarmNotification(
    "willAutoStartShowAlarmNotification", R::Guarded, W::Compared, nullptr, &kKeyWillAutoStartShowAlarmNotification,
    &Provider::willAutoStartShowAlarmNotification, {}, &Object::willAutoStartShowAlarmNotificationChanged);
constexpr ScalarPreference<qint64> kAutoStartShowAlarmNotificationMins(
    "autoStartShowAlarmNotificationMins", R::Guarded, W::Compared, nullptr, &kKeyAutoStartShowAlarmNotificationMins,
    &Provider::autoStartShowAlarmNotificationMins, {}, &Object::autoStartShowAlarmNotificationMinsChanged);
constexpr ScalarPreference<QDateTime> kShowAlarmNotificationExpireTime("showAlarmNotificationExpireTime", R::Guarded,
                                                                       W::Compared, nullptr,
                                                                       &kKeyShowAlarmNotificationExpireTime,
                                                                       &Provider::showAlarmNotificationExpireTime, {},
                                                                       &Object::showAlarmNotificationExpireTimeChanged);

// Alarm search and event search charts.
constexpr ScalarPreference<int> kAlarmSearchDisplayMode("alarmSearchDisplayMode", R::WriteBack, W::Compared, nullptr,
                                                        &kKeyAlarmSearchDisplayMode, nullptr,
                                                        Object::ALARM_SEARCH_LIST_MODE,
                                                        &Object::alarmSearchDisplayModeChanged);
constexpr ScalarPreference<bool> kAlarmSearchGroupMode("alarmSearchGroupMode", R::WriteBack, W::Compared, nullptr,
                                                       &kKeyAlarmSearchGroupMode, nullptr, false, nullptr);
constexpr ScalarPreference<bool> kTrendMicroEventSearchChartVisibility("trendMicroEventSearchChartVisibility",
                                                                       R::WriteBack, W::Compared, nullptr,
                                                                       &kKeyEventSearchChartVisibility, nullptr, false,
                                                                       nullptr);
constexpr ScalarPreference<bool> kSmartVcaEventSearchChartVisibility("smartVcaEventSearchChartVisibility", R::WriteBack,
                                                                     W::Compared, nullptr,
                                                                     &kKeySmartVcaEventSearchChartVisibility, nullptr,
                                                                     false, nullptr);
constexpr ScalarPreference<bool> kGeneralEventSearchChartVisibility("generalEventSearchChartVisibility", R::WriteBack,
                                                                    W::Compared, nullptr,
                                                                    &kKeyGeneralEventSearchChartVisibility, nullptr,
                                                                    false, nullptr);
constexpr ScalarPreference<bool> kLumenvaultSearchChartVisibility("lumenvaultSearchChartVisibility", R::WriteBack,
                                                                  W::Compared, nullptr, &kKeyLumenvaultChartVisibility,
                                                                  nullptr, false,
                                                                  &Object::showLumenvaultSearchChartChanged);

// VCA report, PTZ joystick, language and version.
constexpr ScalarPreference<bool> kVcaEnableAutoUpdate("vcaEnableAutoUpdate", R::Rereading, W::Compared,
                                                      &kGroupVCAReport, &kKeyVCAEnableAutoUpdate, nullptr, false,
                                                      &Object::vcaEnableAutoUpdateChanged);
constexpr ScalarPreference<int> kVcaAutoUpdateFrequency("vcaAutoUpdateFrequency", R::Rereading, W::Compared,
                                                        &kGroupVCAReport, &kKeyVCAAutoUpdateFrequency, nullptr, 60,
                                                        &Object::vcaAutoUpdateFrequencyChanged);
constexpr ScalarPreference<double> kJoystickPTSpeedRatio("getJoystickPTSpeedRatio", R::Presence, W::Compared, nullptr,
                                                         &kKeyJoystickPTSpeedRatio, nullptr, 1.0,
                                                         &Object::joystickPTSpeedRatioChanged,
                                                         ProviderSource::DefaultsFile, nullptr,
                                                         "setJoystickPTSpeedRation");
// The provider copies the installer's language into the defaults file at every start.
constexpr ScalarPreference<int> kLanguage("language", R::Guarded, W::Compared, nullptr, &kKeyLanguage,
                                          &Provider::language, {}, &Object::languageChanged, ProviderSource::Registry,
                                          &kRegistryLanguageValue, nullptr, &QtTableRange::isLanguage);
constexpr ScalarPreference<QString> kHelm2Version("helm2Version", R::PassThrough, W::ReadOnly, nullptr,
                                                  &kKeyHelm2Version, &Provider::helm2Version, {}, nullptr,
                                                  ProviderSource::Registry, &kRegistryClientVersionValue);

// Last login; the password's reader and writer add the cipher to the row's recipes.
constexpr ScalarPreference<QString> kLastLoginIP("lastLoginIP", R::Guarded, W::Compared, &kGroupLastLogin, &kKeyIP,
                                                 &Provider::lastLoginIP, {}, &Object::lastLoginIPChanged);
constexpr ScalarPreference<QString> kLastLoginPort("lastLoginPort", R::Guarded, W::Compared, &kGroupLastLogin,
                                                   &kKeyPort, &Provider::lastLoginPort, {},
                                                   &Object::lastLoginPortChanged);
constexpr ScalarPreference<QString> kLastLoginUser("lastLoginUser", R::Guarded, W::Compared, &kGroupLastLogin,
                                                   &kKeyUser, &Provider::lastLoginUser, {},
                                                   &Object::lastLoginUserChanged);
constexpr ScalarPreference<QString> kLastLoginPass("lastLoginPass", R::Guarded, W::Compared, &kGroupLastLogin,
                                                   &kKeyPass, &Provider::lastLoginPass, {},
                                                   &Object::lastLoginPassChanged, ProviderSource::DefaultsFile, nullptr,
                                                   nullptr, nullptr, Disclosure::StoredTextOnly);
constexpr ScalarPreference<bool> kLastLoginPasswordHashed("lastLoginPasswordHashed", R::Guarded, W::Compared,
                                                          &kGroupLastLogin, &kKeyPasswordHashed,
                                                          &Provider::lastLoginPasswordHashed, {},
                                                          &Object::lastLoginPasswordHashedChanged);
constexpr ScalarPreference<bool> kLastLoginADChecked("lastLoginADChecked", R::Guarded, W::Compared, &kGroupLastLogin,
                                                     &kKeyADChecked, &Provider::lastLoginADChecked, {},
                                                     &Object::lastLoginADCheckedChanged);
constexpr ScalarPreference<bool> kLastLoginLocalChecked("lastLoginLocalChecked", R::Guarded, W::Compared,
                                                        &kGroupLastLogin, &kKeyLocalChecked,
                                                        &Provider::lastLoginLocalChecked, {},
                                                        &Object::lastLoginLocalCheckedChanged);
constexpr ScalarPreference<bool> kLastLoginAutoChecked("lastLoginAutoChecked", R::Guarded, W::Compared,
                                                       &kGroupLastLogin, &kKeyAutoLoginChecked,
                                                       &Provider::lastLoginAutoChecked, {},
                                                       &Object::lastLoginAutoCheckedChanged);

// A pointer to any row of the catalogue.
using AnyScalarPreference =
    std::variant<const ScalarPreference<bool>*, const ScalarPreference<int>*, const ScalarPreference<qint64>*,
                 const ScalarPreference<double>*, const ScalarPreference<QString>*, const ScalarPreference<QDateTime>*>;

// Every scalar preference, in the order the tools list them.
constexpr AnyScalarPreference kScalarPreferences[] = {
    &kShowAllCamInfo,
    &kShowCamName,
    &kShowServerTime,
    &kShowInsufficientServerMemory,
    &kFisheyeQuickMoveDelta,
    &kExpandLogicTree,
    &kShowEmapTree,
    &kShowWebPageTree,
    &kAlwaysSwitchToAlarmTab,
    &kEmapDraggerPosition,
    &kWebPageDraggerPosition,
    &kViewCellResampleType,
    &kViewCellHardwareAcceleration,
    &kNoDataCoverDelay,
    &kSubstationStreamingRelay,
    &kMicVolume,
    &kMicMute,
    &kViewCellOutputVolume,
    &kViewCellOutputMute,
    &kExportPath,
    &kExportFormat,
    &kSnapshotFormat,
    &kExportBeforeAlarmMinutes,
    &kExportAfterAlarmMinutes,
    &kExportWithoutStandalonePlayer,
    &kCameraImageSource,
    &kShowAlarmNotification,
    &kWillAutoStartShowAlarmNotification,
    &kAutoStartShowAlarmNotificationMins,
    &kShowAlarmNotificationExpireTime,
    &kAlarmSearchDisplayMode,
    &kAlarmSearchGroupMode,
    &kTrendMicroEventSearchChartVisibility,
    &kSmartVcaEventSearchChartVisibility,
    &kGeneralEventSearchChartVisibility,
    &kLumenvaultSearchChartVisibility,
    &kVcaEnableAutoUpdate,
    &kVcaAutoUpdateFrequency,
    &kJoystickPTSpeedRatio,
    &kLanguage,
    &kHelm2Version,
    &kLastLoginIP,
    &kLastLoginPort,
    &kLastLoginUser,
    &kLastLoginPass,
    &kLastLoginPasswordHashed,
    &kLastLoginADChecked,
    &kLastLoginLocalChecked,
    &kLastLoginAutoChecked,
};

// Whether every row of the table satisfies holds, checked when the table is compiled.
template <typename Predicate>
constexpr bool everyRow(Predicate holds)
{
    for (const AnyScalarPreference& row : kScalarPreferences) {
        if (!std::visit(holds, row))
            return false;
    }
    return true;
}

// The write-back and presence recipes read and store at the top level of the file: a row of theirs with a group
// would be read in one place and described and reset in another.
static_assert(everyRow([](auto* row) {
                  return !row->group || (row->reader != R::WriteBack && row->reader != R::Presence);
              }),
              "a write-back or presence row names a group its recipe does not read");
// describe looks in the registry for the value a registry-sourced row names.
static_assert(everyRow([](auto* row) {
                  return (row->source == ProviderSource::Registry) == (row->registryValue != nullptr);
              }),
              "a registry-sourced row names no registry value, or another row names one");

} // namespace ClientSettingsPreferences
