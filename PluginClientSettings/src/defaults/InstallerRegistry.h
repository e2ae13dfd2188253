#pragma once

#include "defaults/RegistryKey.h"

#include <optional>

// The installer's two registry keys: the 32-bit view of 64-bit Windows and the
// plain key. Each is opened when first needed and kept for the object's life,
// so that reading several values opens each key at most once.
class InstallerRegistry
{
public:
    const RegistryKey& wow64Key();
    const RegistryKey& plainKey();

    // The named value under the 32-bit view, else under the plain key; null when neither holds it.
    QVariant value(const QString& name);

private:
    std::optional<RegistryKey> m_wow64Key;
    std::optional<RegistryKey> m_plainKey;
};
