#include "defaults/DefaultClientSettings.h"

#include "ClientSettingsConstants.h"
#include "defaults/QtTableRange.h"
#include "defaults/InstallerRegistry.h"
#include "os/Platform.h"
#include "store/IniFormat.h"
#include "trace/TraceLog.h"
#include "store/VariantConversion.h"

#include <QDir>
#include <QLocale>
#include <QProcessEnvironment>
#include <QStandardPaths>

namespace {

const QString kDownloadFolderPath =
    ClientSettingsBrand::composeDownloadFolderPath(kCompanyName, kPartnerCompanyName, kProductName);
const QString kDefaultVersion = QStringLiteral("0.0.0.0");

const QString kDefaultsApplication = QStringLiteral("Default");
constexpr int kEnglishInstallerLanguageId = 1033;
// As long as a settings writer waits for the lock.
constexpr int kLockWaitMs = 10000;

} // namespace

DefaultClientSettings::DefaultClientSettings()
    : SettingsFile(IniFormat::ini(), kCompanyFolder + kClientSubPath, kDefaultsApplication)
{
    storeInstalledValues();
}

DefaultClientSettings::~DefaultClientSettings() = default;

template <typename T>
T DefaultClientSettings::valueOr(const QString& key, const T& builtIn) const
{
    const QVariant stored = value(key);
    return stored.isValid() ? fromVariant<T>(stored) : builtIn;
}

QString DefaultClientSettings::clientSettingPath() const { return composeClientSettingPath(); }

QString DefaultClientSettings::exportPath() const
{
    const QVariant stored = value(kKeyExportPath);
    return stored.isValid() ? stored.toString() : getDefaultExportPath();
}

QString DefaultClientSettings::exportFormat() const { return QStringLiteral("3GP"); }

QString DefaultClientSettings::snapshotFormat() const { return valueOr(kKeySnapshotFormat, QStringLiteral("JPG")); }

int DefaultClientSettings::exportBeforeAlarmMinutes() const { return valueOr(kKeyExportBeforeAlarmMinutes, 1); }

int DefaultClientSettings::exportAfterAlarmMinutes() const { return valueOr(kKeyExportAfterAlarmMinutes, 5); }

bool DefaultClientSettings::exportWithoutStandalonePlayer() const
{
    return valueOr(kKeyExportWithoutStandalonePlayer, false);
}

bool DefaultClientSettings::showAlarmNotification() const { return valueOr(kKeyShowAlarmNotification, true); }

bool DefaultClientSettings::willAutoStartShowAlarmNotification() const
{
    return valueOr(kKeyWillAutoStartShowAlarmNotification, false);
}

qint64 DefaultClientSettings::autoStartShowAlarmNotificationMins() const
{
    return valueOr<qint64>(kKeyAutoStartShowAlarmNotificationMins, 60);
}

QDateTime DefaultClientSettings::showAlarmNotificationExpireTime() const
{
    const QVariant stored = value(kKeyShowAlarmNotificationExpireTime);
    return stored.isValid() ? stored.toDateTime() : QDateTime::currentDateTime();
}

QString DefaultClientSettings::cameraImageSource() const
{
    return valueOr(kKeyCameraImageSource, QStringLiteral("Server"));
}

int DefaultClientSettings::language() const
{
    constexpr int builtIn = QLocale::English;
    const int language = valueOr(joinGroupsAndKey({kGroupMultilingual, kKeyLanguage}), builtIn);
    return QtTableRange::isLanguage(language) ? language : builtIn;
}

QString DefaultClientSettings::helm2Version() const { return valueOr(kKeyHelm2Version, kDefaultVersion); }

QString DefaultClientSettings::vcaExportPath() const
{
    return QDir::fromNativeSeparators(getPublicDocumentPathForAllUsers() + kVcaReportSubPath);
}

QString DefaultClientSettings::lastLoginIP() const
{
    return valueOr(joinGroupsAndKey({kGroupLastLogin, kKeyIP}), QStringLiteral("127.0.0.1"));
}

QString DefaultClientSettings::lastLoginPort() const
{
    return valueOr(joinGroupsAndKey({kGroupLastLogin, kKeyPort}), QStringLiteral("3443"));
}

QString DefaultClientSettings::lastLoginUser() const
{
    return valueOr(joinGroupsAndKey({kGroupLastLogin, kKeyUser}), QStringLiteral("admin"));
}

QString DefaultClientSettings::lastLoginPass() const
{
    return valueOr(joinGroupsAndKey({kGroupLastLogin, kKeyPass}), QStringLiteral(""));
}

bool DefaultClientSettings::lastLoginPasswordHashed() const
{
    return valueOr(joinGroupsAndKey({kGroupLastLogin, kKeyPasswordHashed}), false);
}

bool DefaultClientSettings::lastLoginADChecked() const
{
    return valueOr(joinGroupsAndKey({kGroupLastLogin, kKeyADChecked}), false);
}

bool DefaultClientSettings::lastLoginLocalChecked() const
{
    return valueOr(joinGroupsAndKey({kGroupLastLogin, kKeyLocalChecked}), true);
}

bool DefaultClientSettings::lastLoginAutoChecked() const
{
    return valueOr(joinGroupsAndKey({kGroupLastLogin, kKeyAutoLoginChecked}), false);
}

bool DefaultClientSettings::alwaysSwitchToAlarmTab() const
{
    return valueOr(joinGroupsAndKey({kGroupClientSettings, kKeyAlwaysSwitchToAlarmTab}), false);
}

bool DefaultClientSettings::micMute() const { return valueOr(joinGroupsAndKey({kGroupTalk, kKeyMicMute}), false); }

int DefaultClientSettings::micVolume() const { return valueOr(joinGroupsAndKey({kGroupTalk, kKeyMicVolume}), 50); }

bool DefaultClientSettings::outputMute() const
{
    return valueOr(joinGroupsAndKey({kGroupSound, kKeyViewCellOutputMute}), false);
}

int DefaultClientSettings::outputVolume() const
{
    return valueOr(joinGroupsAndKey({kGroupSound, kKeyViewCellOutputVolume}), 100);
}

QString DefaultClientSettings::composeClientSettingPath()
{
    return getPublicDocumentPathForAllUsers() +
           QDir::fromNativeSeparators(QDir::separator() + kCompanyFolder + kClientSubPath);
}

QString DefaultClientSettings::defaultSettingsPath() { return QStringLiteral(""); }

QVariant DefaultClientSettings::GetRegistry(InstallerRegistry& registry, QString key) const
{
    static const char kFunction[] = "DefaultClientSettings::GetRegistry";
    const QVariant wow64Value = registry.wow64Key().value(key);
    if (!wow64Value.isNull())
        return wow64Value;
    if (TraceLog::accepts(TraceLog::LevelInfo, TraceLocation::here()))
        TraceLog::writeAccepted("%s, key in registry path (%s) doesn't exist!", kFunction,
                                kRegistryPathWow64.toLocal8Bit().constData());

    const QVariant value = registry.plainKey().value(key);
    if (!value.isNull())
        return value;
    if (TraceLog::accepts(TraceLog::LevelInfo, TraceLocation::here()))
        TraceLog::writeAccepted("%s, key in registry (%s) path doesn't exist!", kFunction,
                                kRegistryPath.toLocal8Bit().constData());
    return QVariant();
}

int DefaultClientSettings::GetRegistryLanguageId(InstallerRegistry& registry) const
{
    const QVariant id = GetRegistry(registry, kRegistryLanguageValue);
    return id.isValid() ? id.toInt() : kEnglishInstallerLanguageId;
}

QString DefaultClientSettings::GetHELM2Version(InstallerRegistry& registry) const
{
    const QVariant version = GetRegistry(registry, kRegistryClientVersionValue);
    return version.isValid() ? version.toString() : kDefaultVersion;
}

bool DefaultClientSettings::storeIfDifferent(const QString& key, const QVariant& value)
{
    // Compared as the file's text holds it, and in this file alone: the fallback files are not written.
    const bool fallbacks = fallbacksEnabled();
    setFallbacksEnabled(false);
    const QVariant stored = this->value(key);
    setFallbacksEnabled(fallbacks);
    if (stored.isValid() && stored.toString() == value.toString())
        return false;
    setValue(key, value);
    return true;
}

void DefaultClientSettings::storeInstalledValues()
{
    InstallerRegistry registry;
    const bool languageChanged = storeIfDifferent(joinGroupsAndKey({kGroupMultilingual, kKeyLanguage}),
                                                  TransferNsisLanguageToQLocale(GetRegistryLanguageId(registry)));
    const bool versionChanged = storeIfDifferent(kKeyHelm2Version, GetHELM2Version(registry));
    if (!languageChanged && !versionChanged)
        return;
    // Held in memory already, whatever the write does; a start that cannot write them reads the registry again.
    if (writeLocked([] { return true; }, kLockWaitMs) != Outcome::Written &&
        TraceLog::accepts(TraceLog::LevelWarning, TraceLocation::here()))
        TraceLog::writeAccepted("DefaultClientSettings, defaults file (%s): the installed values are read "
                                "from the registry again at the next start.",
                                fileName().toLocal8Bit().constData());
}

int DefaultClientSettings::TransferNsisLanguageToQLocale(int id) const
{
    switch (id) {
    case 1028: return QLocale::Chinese;
    case 1029: return QLocale::Czech;
    case 1031: return QLocale::German;
    case 1036: return QLocale::French;
    case 1040: return QLocale::Italian;
    case 1041: return QLocale::Japanese;
    case 1049: return QLocale::Russian;
    case 1065: return QLocale::Persian;
    case 2052: return QLocale::AnyLanguage;
    case 2070: return QLocale::Portuguese;
    case 3082: return QLocale::Spanish;
    default: return QLocale::English;
    }
}

QString DefaultClientSettings::joinGroupsAndKey(const QStringList& list) const { return list.join(QLatin1Char('/')); }

QString DefaultClientSettings::getDefaultExportPath() const
{
    return getPublicDocumentPathForAllUsers() + kDownloadFolderPath;
}

QString DefaultClientSettings::getPublicDocumentPathForAllUsers()
{
    // Elsewhere, without the Windows variables a root-level /Documents would be useless;
    // the user's own documents folder stands in for the public one.
    const QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (os::kWindows || !environment.value(QStringLiteral("PUBLIC")).isEmpty() ||
        !environment.value(QStringLiteral("ALLUSERSPROFILE")).isEmpty())
        return getPublicDocumentPathForAllUsersWindows();
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

QString DefaultClientSettings::getPublicDocumentPathForAllUsersWindows()
{
    const QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    QString root = environment.value(QStringLiteral("PUBLIC"));
    if (root.isEmpty())
        root = environment.value(QStringLiteral("ALLUSERSPROFILE"));
    return QDir::fromNativeSeparators(root + QDir::separator() + QStringLiteral("Documents"));
}
