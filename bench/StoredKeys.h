/*
 * Names shared by SettingsFolder, which writes the test files, and the benchmark rows, which read
 * and change them, so both must reach the same entries. A group and its key are either joined with
 * a slash or used through beginGroup; both address the same entry.
 */
#pragma once

#include <QString>

// Where the client's files live below the system settings folder, and the keys the
// benchmarks read and write, as a program using QSettings alone would name them.
namespace StoredKeys {

// Each slash becomes a folder level: the INI file lies at this path below the selected folder, as
// kApplication plus ".ini".
const QString kOrganisation = QStringLiteral("NORVANE Inc/HELM/Client/HELM2");
const QString kApplication = QStringLiteral("Quillmarsh");
const QString kRegistryOrganisation = QStringLiteral("SOFTWARE/Wow6432Node/NORVANE, Inc.");
const QString kRegistryApplication = QStringLiteral("HELM");
const QString kClientVersion = QStringLiteral("HELM2_CLIENT_VER");
const QString kLanguageId = QStringLiteral("LANGUAGE_ID");

const QString kShowCamName = QStringLiteral("showCamName");
const QString kViewCellResampleType = QStringLiteral("viewCellResampleType");
const QString kJoystickPTSpeedRatio = QStringLiteral("JoystickPTSpeedRatio");
const QString kExportBeforeAlarmMinutes = QStringLiteral("ExportBeforeAlarmMinutes");
// Not written by writeSettings; settle() sets it through the plug-in.
const QString kViewCellDisplayOptions = QStringLiteral("viewCellDisplayOptions");
const QString kStartUp = QStringLiteral("StartUp");
const QString kBookmark = QStringLiteral("Bookmark");

const QString kGroupTalk = QStringLiteral("Talk");
const QString kMicVolume = QStringLiteral("MicVolume");
const QString kGroupVCAReport = QStringLiteral("VCAReport");
const QString kVCAAutoUpdateFrequency = QStringLiteral("VCAAutoUpdateFrequency");
const QString kGroupGPSDisplayList = QStringLiteral("GPSDisplayList");
const QString kGPS = QStringLiteral("GPS");
const QString kGroupLocalDB = QStringLiteral("LocalDB");
const QString kLocalDBPath = QStringLiteral("LocalDBPath");
const QString kGroupLastLogin = QStringLiteral("LastLogin");
const QString kPass = QStringLiteral("Pass");
const QString kUser = QStringLiteral("User");
const QString kGroupDisableAlarmNotifications = QStringLiteral("DisableAlarmNotifications");

// Entries of the stored maps and lists.
const QString kRules = QStringLiteral("rules");
// Must match the name writeEntries builds for index 0, or the per-host rows would look up an
// absent entry.
const QString kFirstHost = QStringLiteral("server-0");
// Must stay distinct from the numbered "/db/0", "/db/1" and so on, or removing it would drop an
// entry the file started with.
const QString kExtraDatabase = QStringLiteral("/db/extra");
const QString kExtraGps = QStringLiteral("gps-extra");

} // namespace StoredKeys
