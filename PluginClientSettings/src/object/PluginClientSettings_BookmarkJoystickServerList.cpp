// The bookmark, the joystick settings of each model and the server list, kept
// as whole variants that the settings object does not look inside.

#include "ClientSettingsConstants.h"
#include "object/PlainVariant.h"
#include "object/PluginClientSettings_Recipes.h"

QVariant PluginClientSettings::getBookmarkSetting() const
{
    ISettings* store = storeOrWarn("PluginClientSettings::getBookmarkSetting");
    return store ? store->value(kKeyBookmark) : QVariant();
}

void PluginClientSettings::setBookmarkSetting(const QVariant& setting)
{
    ISettings* store = storeOrWarn();
    const QVariant plain = plainVariantOf(setting);
    if (!store || !isStorable(plain, TraceLocation::here()))
        return;
    store->setValue(kKeyBookmark, plain);
    store->sync();
    syncReachedFile(TraceLocation::here());
}

QVariant PluginClientSettings::getJoystickSetting()
{
    return m_settings ? m_settings->value(kKeyJoystickSetting) : QVariant();
}

void PluginClientSettings::setJoystickSetting(const QString& model, const QVariantMap& setting)
{
    if (m_settings && storeMapEntry({}, kKeyJoystickSetting, model, setting))
        emit joystickSettingChanged();
}

QStringList PluginClientSettings::getServerList() const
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
