/*
 * Looks up one value by registry path, in the registry on Windows and elsewhere in the system-wide
 * native settings; a value that is not there gives an invalid QVariant.
 */
#include "RegistryKey.h"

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
    // HKEY_LOCAL_MACHINE\Software\A\B becomes organization "Software/A" and application "B".
    const QString application = parts.isEmpty() ? QString() : parts.takeLast();
    const QSettings registry(QSettings::NativeFormat, QSettings::SystemScope, parts.join(QLatin1Char('/')),
                             application);
#endif
    return registry.value(name);
}
