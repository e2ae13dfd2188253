/*
 * Collects the names under which the client keeps its settings: folder sub-paths, registry paths,
 * groups and keys, plus one default value. Brand strings go through small compose functions, and
 * the results are held in constants at namespace scope. Such constants have internal linkage, so
 * each source file that includes the header builds its own set at start-up, from top to bottom.
 * Within one file a constant may use those above it, but a static object in another source file
 * must not count on them being built already.
 */
#pragma once

#include <QString>
#include <QVariantList>
#include <QVariantMap>

// Brand-dependent strings. Everything the client writes to disk or reads from
// the installer's registry is named from these four.
constexpr char kCompanyName[] = "NORVANE";
// Goes into the folder sub-paths and both registry paths, so a change here moves all of them at
// once.
constexpr char kProductName[] = "HELM";
// Feeds the client sub-path and the name of the registry's version value; the two change together.
constexpr char kProductVersionName[] = "HELM2";
// Serves only for comparison with the company name. Its text reaches a composed name only when the
// two are equal.
constexpr char kPartnerCompanyName[] = "Caldermon";

namespace ClientSettingsBrand {

// A partner build ships under the bare company name; every other build under "<company> Inc".
inline bool isPartnerBuild(const char* companyName, const char* partnerCompanyName)
{
    // The comparison is exact and case-sensitive, so a difference in capitals alone makes a
    // non-partner build. With the two names defined above it is false, which selects the " Inc"
    // forms.
    return QString(partnerCompanyName) == QLatin1String(companyName);
}

inline QString composeCompanyFolder(const char* companyName, const char* partnerCompanyName)
{
    // For a company "A" the result is "A" in a partner build and "A Inc" in every other one. There
    // are no slashes in it, since callers place it inside a longer path.
    const QString format = isPartnerBuild(companyName, partnerCompanyName) ? QStringLiteral("%1")
                                                                           : QStringLiteral("%1 Inc");
    return format.arg(companyName);
}

inline QString composeDownloadFolderPath(const char* companyName, const char* partnerCompanyName,
                                         const char* productName)
{
    // Keep this choice in step with composeCompanyFolder: both must spell the company folder
    // alike, or downloads land beside the company's folder and not in it.
    const QString format = isPartnerBuild(companyName, partnerCompanyName)
                               ? QStringLiteral("/%1/%2/Downloads")
                               : QStringLiteral("/%1 Inc/%2/Downloads");
    // Each arg() call fills the lowest-numbered marker still left, so the company must come first.
    // Company "A" and product "P" give "/A Inc/P/Downloads". A company name that itself held "%2"
    // would be filled in by the second call.
    return format.arg(companyName).arg(productName);
}

inline QString composeClientSubPath(const char* productName, const char* productVersionName)
{
    // Product "P" and version name "V" give "/P/Client/V". The company is not part of this
    // sub-path.
    return QStringLiteral("/%1/Client/%2").arg(productName).arg(productVersionName);
}

inline QString composeVcaReportSubPath(const QString& companyFolder, const char* productName)
{
    // Takes the finished company folder, not the bare name, so the partner choice is made once, in
    // composeCompanyFolder. Folder "A Inc" and product "P" give "/A Inc/P/Client/VCAReport".
    return QStringLiteral("/%1/%2/Client/VCAReport").arg(companyFolder).arg(productName);
}

inline QString composeRegistryPath(const char* companyName, const char* productName)
{
    // The registry spelling has a comma and a full stop, "A, Inc.", where the folders have "A
    // Inc", so neither can be reused for the other. The full "HKEY_LOCAL_MACHINE" prefix is the
    // form QSettings takes for a registry path in its native format.
    return QStringLiteral("HKEY_LOCAL_MACHINE\\SOFTWARE\\%1, Inc.\\%2").arg(companyName).arg(productName);
}

inline QString composeRegistryPathWow64(const char* companyName, const char* productName)
{
    // On 64-bit Windows the entries that a 32-bit program writes under SOFTWARE are redirected to
    // Wow6432Node. Apart from that extra step the path must stay the same as in
    // composeRegistryPath.
    return QStringLiteral("HKEY_LOCAL_MACHINE\\SOFTWARE\\Wow6432Node\\%1, Inc.\\%2")
        .arg(companyName)
        .arg(productName);
}

// The built-in alarm view: an equal two-by-two grid. Zeros are int variants and
// halves double variants, exactly as earlier clients stored them.
inline QVariantMap composeDefaultAlarmLayout()
{
    // The type matters as well as the number: writing 0.0 here would make the variant a double and
    // change the stored form.
    const QVariant zero(0);
    const QVariant half(0.5);
    // Each row reads as x, y, width and height, in fractions of the whole view. The order is top
    // left, top right, bottom left, bottom right: the last cell starts at (0.5, 0.5) and, being
    // 0.5 wide and high, ends at (1, 1).
    const QVariantList cells{
        QVariantList{zero, zero, half, half},
        QVariantList{half, zero, half, half},
        QVariantList{zero, half, half, half},
        QVariantList{half, half, half, half},
    };
    // The cell number is written out and not counted from the list, so adding or removing a row
    // above means changing it here too. The order of the entries is of no account, as the map
    // sorts them by key.
    return QVariantMap{
        {QStringLiteral("cellnumber"), QVariant(4)},
        {QStringLiteral("cellRect"), QVariant(cells)},
        {QStringLiteral("layoutId"), QVariant(QStringLiteral("equal_2x2.json"))},
    };
}

} // namespace ClientSettingsBrand

// Composed names; the VCA report sub-path uses the company folder, so it comes after it.
const QString kCompanyFolder = ClientSettingsBrand::composeCompanyFolder(kCompanyName, kPartnerCompanyName);
const QString kClientSubPath = ClientSettingsBrand::composeClientSubPath(kProductName, kProductVersionName);
const QString kVcaReportSubPath = ClientSettingsBrand::composeVcaReportSubPath(kCompanyFolder, kProductName);
const QString kRegistryPath = ClientSettingsBrand::composeRegistryPath(kCompanyName, kProductName);
const QString kRegistryPathWow64 = ClientSettingsBrand::composeRegistryPathWow64(kCompanyName, kProductName);

const QString kRegistryNvrValue = QStringLiteral("NVR");
// The installer's language and the installed version, which the defaults provider copies at every start.
const QString kRegistryLanguageValue = QStringLiteral("LANGUAGE_ID");
// The value's name depends on the brand: for a version name "V" it is "V_CLIENT_VER".
const QString kRegistryClientVersionValue = QStringLiteral("%1_CLIENT_VER").arg(kProductVersionName);

// Groups.
const QString kGroupClientSettings = QStringLiteral("ClientSettings");
// Group and key texts are part of the stored format. A constant may be renamed freely, but
// changing its text leaves values saved under the old text unread.
const QString kGroupDragger = QStringLiteral("Dragger");
const QString kGroupGPSDisplayList = QStringLiteral("GPSDisplayList");
const QString kGroupLastLogin = QStringLiteral("LastLogin");
const QString kGroupLayout = QStringLiteral("Layout");
const QString kGroupLocalDB = QStringLiteral("LocalDB");
const QString kGroupMultilingual = QStringLiteral("Multilingual");
const QString kGroupServerList = QStringLiteral("ServerList");
const QString kGroupSound = QStringLiteral("Sound");
const QString kGroupTalk = QStringLiteral("Talk");
const QString kGroupVCAReport = QStringLiteral("VCAReport");
const QString kGroupDisableAlarmNotifications = QStringLiteral("DisableAlarmNotifications");

// Keys inside groups.
const QString kKeyAlwaysSwitchToAlarmTab = QStringLiteral("AlwaysSwitchToAlarmTab");
// Some keys begin with a small letter and others with a capital. The mixture is part of the stored
// names, so don't even it out.
const QString kKeyShowEmapTree = QStringLiteral("showEmapTree");
const QString kKeyShowWebPageTree = QStringLiteral("showWebPageTree");
const QString kKeyEMapDraggerPosition = QStringLiteral("eMapDraggerPosition");
const QString kKeyWebPageDraggerPosition = QStringLiteral("webPageDraggerPosition");
const QString kKeyGPS = QStringLiteral("GPS");
// A name as short as this one identifies a value only together with its group.
const QString kKeyIP = QStringLiteral("IP");
const QString kKeyPort = QStringLiteral("Port");
const QString kKeyUser = QStringLiteral("User");
const QString kKeyPass = QStringLiteral("Pass");
const QString kKeyPasswordHashed = QStringLiteral("PasswordHashed");
const QString kKeyADChecked = QStringLiteral("ADChecked");
const QString kKeyLocalChecked = QStringLiteral("LocalChecked");
const QString kKeyAutoLoginChecked = QStringLiteral("AutoLoginChecked");
const QString kKeyAlarmLayoutSetting = QStringLiteral("AlarmLayoutSetting");
const QString kKeyLocalDBPath = QStringLiteral("LocalDBPath");
const QString kKeyViewCellOutputMute = QStringLiteral("ViewCellOutputMute");
const QString kKeyViewCellOutputVolume = QStringLiteral("ViewCellOutputVolume");
const QString kKeyMicMute = QStringLiteral("MicMute");
const QString kKeyMicVolume = QStringLiteral("MicVolume");
const QString kKeyVCAEnableAutoUpdate = QStringLiteral("VCAEnableAutoUpdate");
const QString kKeyVCAAutoUpdateFrequency = QStringLiteral("VCAAutoUpdateFrequency");

// Keys at the top level. "Language" also names the defaults file's key inside "Multilingual".
const QString kKeyAlarmSearchDisplayMode = QStringLiteral("AlarmSearchDisplayMode");
const QString kKeyAlarmSearchGroupMode = QStringLiteral("AlarmSearchGroupMode");
const QString kKeyAutoStartShowAlarmNotificationMins = QStringLiteral("AutoStartShowAlarmNotificationMins");
const QString kKeyBookmark = QStringLiteral("Bookmark");
const QString kKeyCameraImageSource = QStringLiteral("CameraImageSource");
const QString kKeyEventSearchChartVisibility = QStringLiteral("EventSearchChartVisibility");
const QString kKeyExportAfterAlarmMinutes = QStringLiteral("ExportAfterAlarmMinutes");
const QString kKeyExportBeforeAlarmMinutes = QStringLiteral("ExportBeforeAlarmMinutes");
const QString kKeyExportFormat = QStringLiteral("ExportFormat");
const QString kKeyExportPath = QStringLiteral("ExportPath");
const QString kKeyExportWithoutStandalonePlayer = QStringLiteral("ExportWithoutStandalonePlayer");
const QString kKeyGeneralEventSearchChartVisibility = QStringLiteral("GeneralEventSearchChartVisibility");
const QString kKeyHelm2Version = QStringLiteral("Helm2Version");
const QString kKeyJoystickPTSpeedRatio = QStringLiteral("JoystickPTSpeedRatio");
const QString kKeyJoystickSetting = QStringLiteral("JoystickSetting");
const QString kKeyLanguage = QStringLiteral("Language");
const QString kKeyLumenvaultChartVisibility = QStringLiteral("LumenvaultChartVisibility");
const QString kKeyMatrixStartUp = QStringLiteral("MatrixStartUp");
const QString kKeyShowAlarmNotification = QStringLiteral("ShowAlarmNotification");
const QString kKeyShowAlarmNotificationExpireTime = QStringLiteral("ShowAlarmNotificationExpireTime");
const QString kKeySmartVcaEventSearchChartVisibility = QStringLiteral("SmartVcaEventSearchChartVisibility");
const QString kKeySnapshotFormat = QStringLiteral("SnapshotFormat");
const QString kKeyStartUp = QStringLiteral("StartUp");
const QString kKeyStreamingConnectionByRelay = QStringLiteral("StreamingConnectionByRelay");
const QString kKeyWillAutoStartShowAlarmNotification = QStringLiteral("WillAutoStartShowAlarmNotification");
const QString kKeyExpandLogicTree = QStringLiteral("expandLogicTree");
const QString kKeyFisheyeQuickMoveDelta = QStringLiteral("fisheyeQuickMoveDelta");
const QString kKeyNoDataCoverDelay = QStringLiteral("noDataCoverDelay");
const QString kKeyShowAllCamInfo = QStringLiteral("showAllCamInfo");
const QString kKeyShowCamName = QStringLiteral("showCamName");
const QString kKeyShowInsufficientServerMemory = QStringLiteral("showInsufficientServerMemory");
const QString kKeyShowServerTime = QStringLiteral("showServerTime");
const QString kKeyViewCellDisplayOptions = QStringLiteral("viewCellDisplayOptions");
const QString kKeyViewCellHardwareAcceleration = QStringLiteral("viewCellHardwareAcceleration");
const QString kKeyViewCellResampleType = QStringLiteral("viewCellResampleType");

// Copies share their data until one is changed, so a caller can take this map and alter its copy
// without touching the default.
const QVariantMap kDefaultAlarmLayout = ClientSettingsBrand::composeDefaultAlarmLayout();
