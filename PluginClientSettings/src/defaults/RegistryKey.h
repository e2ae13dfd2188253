#pragma once

#include <QString>
#include <QVariant>

#include <memory>

class QSettings;

// One registry key under HKEY_LOCAL_MACHINE, opened once for all the values read
// from it. Where there is no Windows registry, the key path SOFTWARE\A\…\B\C is the
// native-format system settings file of organisation "SOFTWARE/A/…/B" and application "C".
class RegistryKey
{
public:
    explicit RegistryKey(const QString& keyPath);
    RegistryKey(RegistryKey&&) noexcept;
    ~RegistryKey();

    // The named value, or a null variant when key or value are absent.
    QVariant value(const QString& name) const;

private:
    std::unique_ptr<const QSettings> m_registry;
};
