// Layouts: the view cells' display options, the per-host startup and matrix
// startup layouts, and the alarm layout of each user.

#include "ClientSettingsConstants.h"
#include "object/PlainVariant.h"
#include "object/PluginClientSettings_Recipes.h"

#include <algorithm>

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

// The value a variant holds when it is of type T, looked at in place; null for any other type.
template <typename T>
const T* heldAs(const QVariant& value)
{
    return value.userType() == qMetaTypeId<T>() ? static_cast<const T*>(value.constData()) : nullptr;
}

// Whether a rule is its own identifier: what Qt converts to a string. Maps hold theirs under "id".
bool inStringForm(const QVariant& rule)
{
    return heldAs<QString>(rule) || (!heldAs<QVariantMap>(rule) && rule.canConvert<QString>());
}

// The identifier a rule carries; a missing "id" reads as an empty one. Strings and maps are read in place.
QString ruleIdOf(const QVariant& rule)
{
    if (const QString* text = heldAs<QString>(rule))
        return *text;
    if (inStringForm(rule))
        return rule.toString();
    const QVariantMap* map = heldAs<QVariantMap>(rule);
    const QVariant id = map ? map->value(kRuleIdEntry) : rule.toMap().value(kRuleIdEntry);
    const QString* idText = heldAs<QString>(id);
    return idText ? *idText : id.toString();
}

bool anyRuleNeedsUpgrade(const QVariantList& rules)
{
    return std::any_of(rules.cbegin(), rules.cend(),
                       [](const QVariant& rule) { return eMapIdNeedsUpgrade(ruleIdOf(rule)); });
}

QVariant upgradedRule(const QVariant& rule, const QString& id)
{
    if (inStringForm(rule))
        return upgradedEMapId(id);
    QVariantMap map = rule.toMap();
    map.insert(kRuleIdEntry, upgradedEMapId(id));
    return map;
}

// The setting with every rule that needs it upgraded, and the rules as a variant list.
QVariant upgradedSetting(const QVariant& setting)
{
    QVariantMap map = setting.toMap();
    if (!map.contains(kRulesEntry))
        return setting;
    QVariantList rules = map.value(kRulesEntry).toList();
    for (QVariant& rule : rules) {
        const QString id = ruleIdOf(rule);
        if (eMapIdNeedsUpgrade(id))
            rule = upgradedRule(rule, id);
    }
    map.insert(kRulesEntry, rules);
    return map;
}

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

bool PluginClientSettings::isLocalIP(const QString& host) const
{
    if (m_hostAddressesDue) {
        m_hostAddresses = retrieveHostAllAddresses();
        m_hostAddressesDue = false;
    }
    return m_hostAddresses.contains(host);
}

QString PluginClientSettings::hostKey(const QString& host) const { return isLocalIP(host) ? kLocalHostKey : host; }

QVariant PluginClientSettings::getStartupSetting(const QString& host)
{
    ISettings* store = storeOrWarn("PluginClientSettings::getStartupSetting");
    if (!store)
        return QVariant();
    const QVariant* entry = m_upgradedStartUp.entry(store->value(kKeyStartUp).toMap(), hostKey(host), upgradeOfEMapIds());
    return entry ? *entry : QVariant();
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
    const QVariant* entry =
        m_upgradedMatrixStartUp.entry(store->value(kKeyMatrixStartUp).toMap(), hostKey(host), upgradeOfEMapIds());
    if (!entry) {
        TraceLog::warning("%s, Host not found", kFunction);
        return QVariantMap();
    }
    return entry->toMap();
}

void PluginClientSettings::setMatrixStartupSetting(const QString& host, const QVariantMap& setting)
{
    if (storeMapEntry({}, kKeyMatrixStartUp, hostKey(host), setting))
        emit matrixStartupSettingChanged();
}

QVariant PluginClientSettings::upgradeEMapId(const QVariant& setting) const
{
    // A current setting, the usual case, is looked at in place and comes back as it is.
    if (const QVariantMap* map = heldAs<QVariantMap>(setting)) {
        const auto rules = map->constFind(kRulesEntry);
        if (rules == map->constEnd())
            return setting;
        const QVariantList* list = heldAs<QVariantList>(rules.value());
        if (list && !anyRuleNeedsUpgrade(*list))
            return setting;
    }
    return upgradedSetting(setting);
}

UpgradedHostEntries::Upgrade PluginClientSettings::upgradeOfEMapIds() const
{
    return [this](const QVariant& setting) { return upgradeEMapId(setting); };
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
