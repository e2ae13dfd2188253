#include "defaults/InstallerRegistry.h"

#include "ClientSettingsConstants.h"

const RegistryKey& InstallerRegistry::wow64Key()
{
    if (!m_wow64Key)
        m_wow64Key.emplace(kRegistryPathWow64);
    return *m_wow64Key;
}

const RegistryKey& InstallerRegistry::plainKey()
{
    if (!m_plainKey)
        m_plainKey.emplace(kRegistryPath);
    return *m_plainKey;
}

QVariant InstallerRegistry::value(const QString& name)
{
    const QVariant wow64Value = wow64Key().value(name);
    return wow64Value.isNull() ? plainKey().value(name) : wow64Value;
}
