#pragma once

#include <QString>
#include <QVariant>

// Reads values the installer wrote under an HKEY_LOCAL_MACHINE key path. Where
// there is no Windows registry, the key path SOFTWARE\A\…\B\C is the native-format
// system settings file of organisation "SOFTWARE/A/…/B" and application "C".
class RegistryKey
{
public:
    // The named value under keyPath, or a null variant when key or value are absent.
    static QVariant value(const QString& keyPath, const QString& name);
    // The named value of the installer's key: under the 32-bit view on 64-bit Windows, else the plain key.
    static QVariant installerValue(const QString& name);
};
