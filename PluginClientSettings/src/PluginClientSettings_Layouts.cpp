// Structured preferences stored as whole maps or variants: view-cell display
// options, per-host startup layouts, alarm layouts, bookmark, joysticks, servers.

#include "ClientSettingsConstants.h"
#include "PluginClientSettings_Recipes.h"

#include <QJSValue>

using Self = PluginClientSettings;

namespace {

const QString kEMapNodeSegment = QStringLiteral("/{8A2DF5B3-8CDF-41B1-8163-EE2158116606}");
const QString kEMapInsertedLevel = QStringLiteral("/GIS Map");
const QString kRulesEntry = QStringLiteral("rules");
const QString kRuleIdEntry = QStringLiteral("id");
// Stands for this computer in the per-host maps, whichever of its addresses names it.
const QString kLocalHostKey = QStringLiteral("LocalHostKey");

QVariantMap composeDefaultViewCellDisplayOptions()
{
    const QVariantList displayOptions{
        QVariantList{QStringLiteral("status"), QStringLiteral("camName"), QStringLiteral("serverTime")},
        QVariantList{},
    };
    return QVariantMap{
        {QStringLiteral("displayOptions"), displayOptions},
        {QStringLiteral("fitRatio"), false},
        {QStringLiteral("showPOSTransactions"), false},
        {QStringLiteral("showExternalData"), false},
        {QStringLiteral("showExternalDataOnScreenDisplay"), false},
        {QStringLiteral("showExternalDataOverlayTimeout"), -1},
        {QStringLiteral("showVCARules"), true},
        {QStringLiteral("showMotionWindows"), true},
        {QStringLiteral("showRuleName"), false},
        {QStringLiteral("showCellMotion"), false},
        {QStringLiteral("showTrackingBlock"), false},
        {QStringLiteral("showExclusiveArea"), false},
        {QStringLiteral("showHumanDetectionArea"), false},
        {QStringLiteral("showPosition"), false},
    };
}

// Built once: every reader hands out a copy, so no caller can change it.
const QVariantMap& defaultViewCellDisplayOptions()
{
    static const QVariantMap defaults = composeDefaultViewCellDisplayOptions();
    return defaults;
}

bool eMapIdNeedsUpgrade(const QString& id)
{
    return id.contains(kEMapNodeSegment) && !id.contains(kEMapInsertedLevel);
}

QString upgradedEMapId(QString id)
{
    return id.replace(kEMapNodeSegment, kEMapInsertedLevel + kEMapNodeSegment);
}

// Kinds a script value converts to; a caller that already passes one of them loses nothing.
bool isPlainData(const QVariant& value)
{
    switch (value.userType()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::QString:
    case QMetaType::QStringList:
    case QMetaType::QVariantList:
    case QMetaType::QVariantMap:
    case QMetaType::QDateTime:
        return true;
    default:
        return false;
    }
}

// What QML hands over as a script value, as the plain variant the file keeps.
QVariant plainVariantOf(const QVariant& setting)
{
    if (isPlainData(setting))
        return setting;
    return setting.value<QJSValue>().toVariant();
}

} // namespace

QVariantMap Self::viewCellDisplayOptions() const
{
    const QVariantMap& defaults = defaultViewCellDisplayOptions();
    ISettings* store = storeOrWarn();
    if (!store)
        return defaults;
    QVariantMap options = store->value(kKeyViewCellDisplayOptions, defaults).toMap();
    // Both maps are sorted by key: one walk over them finds the missing options.
    QStringList missing;
    auto stored = options.constBegin();
    for (auto entry = defaults.constBegin(); entry != defaults.constEnd(); ++entry) {
        while (stored != options.constEnd() && stored.key() < entry.key())
            ++stored;
        if (stored == options.constEnd() || stored.key() != entry.key())
            missing.append(entry.key());
    }
    for (const QString& key : qAsConst(missing))
        options.insert(key, defaults.value(key));
    return options;
}

void Self::setViewCellDisplayOptions(const QVariantMap& value)
{
    plainWrite(kKeyViewCellDisplayOptions, value, viewCellDisplayOptions(), &Self::viewCellDisplayOptionsChanged);
}

bool Self::isLocalIP(const QString& host) const { return m_hostAddresses.contains(host); }

QString Self::hostKey(const QString& host) const { return isLocalIP(host) ? kLocalHostKey : host; }

QVariant Self::getStartupSetting(const QString& host)
{
    ISettings* store = storeOrWarn("PluginClientSettings::getStartupSetting");
    if (!store)
        return QVariant();
    const QVariantMap hosts = store->value(kKeyStartUp).toMap();
    const auto entry = hosts.constFind(hostKey(host));
    return entry == hosts.constEnd() ? QVariant() : upgradeEMapId(entry.value());
}

void Self::setStartupSetting(const QString& host, const QVariant& setting)
{
    ISettings* store = storeOrWarn();
    if (!store)
        return;
    ClientSettingsStore::updateMapEntry(*store, {}, kKeyStartUp, hostKey(host), plainVariantOf(setting));
    emit startupSettingChanged();
}

QVariantMap Self::getMatrixStartupSetting(const QString& host)
{
    static const char kFunction[] = "PluginClientSettings::getMatrixStartupSetting";
    ISettings* store = storeOrWarn(kFunction);
    if (!store)
        return QVariantMap();
    const QVariantMap hosts = store->value(kKeyMatrixStartUp).toMap();
    const auto entry = hosts.constFind(hostKey(host));
    if (entry == hosts.constEnd()) {
        TraceLog::warning("%s, Host not found", kFunction);
        return QVariantMap();
    }
    return upgradeEMapId(entry.value()).toMap();
}

void Self::setMatrixStartupSetting(const QString& host, const QVariantMap& setting)
{
    ISettings* store = storeOrWarn();
    if (!store)
        return;
    ClientSettingsStore::updateMapEntry(*store, {}, kKeyMatrixStartUp, hostKey(host), setting);
    emit matrixStartupSettingChanged();
}

QVariant Self::upgradeEMapId(const QVariant& setting) const
{
    QVariantMap map = setting.toMap();
    if (!map.contains(kRulesEntry))
        return setting;
    const QVariant storedRules = map.value(kRulesEntry);
    QVariantList rules = storedRules.toList();
    bool upgraded = false;
    for (QVariant& rule : rules) {
        if (rule.canConvert<QString>()) {
            const QString id = rule.toString();
            if (eMapIdNeedsUpgrade(id)) {
                rule = upgradedEMapId(id);
                upgraded = true;
            }
            continue;
        }
        const QString id = rule.toMap().value(kRuleIdEntry).toString();
        if (eMapIdNeedsUpgrade(id)) {
            QVariantMap ruleMap = rule.toMap();
            ruleMap.insert(kRuleIdEntry, upgradedEMapId(id));
            rule = ruleMap;
            upgraded = true;
        }
    }
    // A current setting comes back as it is, without copying the map.
    if (!upgraded && storedRules.userType() == QMetaType::QVariantList)
        return map;
    map.insert(kRulesEntry, rules);
    return map;
}

QVariantMap Self::alarmLayoutSetting(const QString& username) const
{
    ISettings* store = storeOrWarn();
    if (!store)
        return kDefaultAlarmLayout;
    const QVariant stored = ClientSettingsStore::read(*store, kGroupLayout, kKeyAlarmLayoutSetting);
    if (!stored.isValid())
        return kDefaultAlarmLayout;
    const QVariantMap users = stored.toMap();
    const auto entry = users.constFind(username);
    return entry == users.constEnd() ? kDefaultAlarmLayout : entry.value().toMap();
}

void Self::setAlarmLayoutSetting(const QString& username, const QVariantMap& layoutSetting)
{
    if (layoutSetting == alarmLayoutSetting(username))
        return;
    ISettings* store = storeOrWarn();
    if (!store)
        return;
    ClientSettingsStore::updateMapEntry(*store, kGroupLayout, kKeyAlarmLayoutSetting, username, layoutSetting);
}

QVariant Self::getBookmarkSetting() const
{
    ISettings* store = storeOrWarn("PluginClientSettings::getBookmarkSetting");
    return store ? store->value(kKeyBookmark) : QVariant();
}

void Self::setBookmarkSetting(const QVariant& setting)
{
    ISettings* store = storeOrWarn();
    if (!store)
        return;
    store->setValue(kKeyBookmark, plainVariantOf(setting));
    store->sync();
}

QVariant Self::getJoystickSetting() { return m_settings ? m_settings->value(kKeyJoystickSetting) : QVariant(); }

void Self::setJoystickSetting(const QString& model, const QVariantMap& setting)
{
    if (!m_settings)
        return;
    ClientSettingsStore::updateMapEntry(*m_settings, {}, kKeyJoystickSetting, model, setting);
    emit joystickSettingChanged();
}

QStringList Self::getServerList() const
{
    if (!m_settings)
        return QStringList();
    QStringList servers;
    m_settings->beginGroup(kGroupServerList);
    for (const QString& key : m_settings->childKeys())
        servers.append(m_settings->value(key).toString());
    m_settings->endGroup();
    return servers;
}
