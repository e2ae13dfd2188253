#include "defaults/RegistryKey.h"

#include "ClientSettingsConstants.h"
#include "store/IniFormat.h"
#include "store/SettingsFileGate.h"

#include <QSettings>
#include <QStringList>

QVariant RegistryKey::value(const QString& keyPath, const QString& name)
{
#if defined(Q_OS_WIN)
    const QSettings registry(keyPath, QSettings::NativeFormat);
#else
    QStringList parts = keyPath.split(QLatin1Char('\\'), Qt::SkipEmptyParts);
    if (!parts.isEmpty() && parts.first().startsWith(QLatin1String("HKEY_")))
        parts.removeFirst();
    const QString application = parts.isEmpty() ? QString() : parts.takeLast();
    const SettingsFileGate gate(IniFormat::conf(), parts.join(QLatin1Char('/')), application);
    const QSettings registry(gate.format(), gate.scope(), gate.organization(), gate.application());
#endif
    return registry.value(name);
}

QVariant RegistryKey::installerValue(const QString& name)
{
    const QVariant wow64Value = value(kRegistryPathWow64, name);
    return wow64Value.isNull() ? value(kRegistryPath, name) : wow64Value;
}
