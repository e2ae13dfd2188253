// Layouts: the view cells' display options, the per-host startup and matrix
// startup layouts, and the alarm layout of each user.

#include "ClientSettingsConstants.h"
#include "object/PlainVariant.h"
#include "object/PluginClientSettings_Recipes.h"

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

// The stored options with every default option they lack. Both maps are sorted by key: one walk over them finds
// the missing options.
QVariantMap completedWithDefaults(QVariantMap options, const QVariantMap& defaults)
{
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

bool eMapIdNeedsUpgrade(const QString& id) { return id.contains(kEMapNodeSegment) && !id.contains(kEMapInsertedLevel); }

QString upgradedEMapId(QString id) { return id.replace(kEMapNodeSegment, kEMapInsertedLevel + kEMapNodeSegment); }

} // namespace

// Built once: every reader hands out a copy, so no caller can change it.
const QVariantMap& PluginClientSettings::defaultViewCellDisplayOptions()
{
    static const QVariantMap defaults = composeDefaultViewCellDisplayOptions();
    return defaults;
}

QVariantMap PluginClientSettings::viewCellDisplayOptions() const
{
    const QVariantMap& defaults = defaultViewCellDisplayOptions();
    ISettings* store = storeOrWarn();
    if (!store)
        return defaults;
    // Made once, so that no read wraps the defaults in a variant of its own.
    static const QVariant storedDefaults(defaults);
    const QVariant stored = store->value(kKeyViewCellDisplayOptions, storedDefaults);
    // A stored map is looked at in place: taking it out of the variant would copy it at every read.
    const bool holdsMap = stored.userType() == QMetaType::QVariantMap;
    const QVariantMap converted = holdsMap ? QVariantMap() : stored.toMap();
    const QVariantMap& options = holdsMap ? *static_cast<const QVariantMap*>(stored.constData()) : converted;
    // The store hands out the map it holds: while that is the one completed last, so is the answer.
    if (m_completedViewCellDisplayOptions.isEmpty() || !options.isSharedWith(m_seenViewCellDisplayOptions)) {
        m_completedViewCellDisplayOptions = completedWithDefaults(options, defaults);
        m_seenViewCellDisplayOptions = options;
    }
    return m_completedViewCellDisplayOptions;
}

void PluginClientSettings::setViewCellDisplayOptions(const QVariantMap& value)
{
    if (value == viewCellDisplayOptions())
        return;
    ISettings* store = storeOrWarn();
    if (!store || !isStorable(value, TraceLocation::here()))
        return;
    store->setValue(kKeyViewCellDisplayOptions, value);
    store->sync();
    if (syncReachedFile(TraceLocation::here()))
        emit viewCellDisplayOptionsChanged();
}

bool PluginClientSettings::isLocalIP(const QString& host) const { return m_hostAddresses.contains(host); }

QString PluginClientSettings::hostKey(const QString& host) const { return isLocalIP(host) ? kLocalHostKey : host; }

QVariant PluginClientSettings::getStartupSetting(const QString& host)
{
    ISettings* store = storeOrWarn("PluginClientSettings::getStartupSetting");
    if (!store)
        return QVariant();
    const QVariantMap hosts = store->value(kKeyStartUp).toMap();
    const auto entry = hosts.constFind(hostKey(host));
    return entry == hosts.constEnd() ? QVariant() : upgradeEMapId(entry.value());
}

void PluginClientSettings::setStartupSetting(const QString& host, const QVariant& setting)
{
    if (storeMapEntry({}, kKeyStartUp, hostKey(host), plainVariantOf(setting)))
        emit startupSettingChanged();
}

QVariantMap PluginClientSettings::getMatrixStartupSetting(const QString& host)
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

void PluginClientSettings::setMatrixStartupSetting(const QString& host, const QVariantMap& setting)
{
    if (storeMapEntry({}, kKeyMatrixStartUp, hostKey(host), setting))
        emit matrixStartupSettingChanged();
}

QVariant PluginClientSettings::upgradeEMapId(const QVariant& setting) const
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

QVariantMap PluginClientSettings::alarmLayoutSetting(const QString& username) const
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

void PluginClientSettings::setAlarmLayoutSetting(const QString& username, const QVariantMap& layoutSetting)
{
    if (layoutSetting == alarmLayoutSetting(username))
        return;
    storeMapEntry(kGroupLayout, kKeyAlarmLayoutSetting, username, layoutSetting);
}
