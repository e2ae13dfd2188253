#include "defaults/RegistryKey.h"

#include "store/IniFormat.h"
#include "store/SettingsFileGate.h"

#include <QSettings>
#include <QStringList>

namespace {

std::unique_ptr<const QSettings> openKey(const QString& keyPath)
{
#if defined(Q_OS_WIN)
    return std::make_unique<const QSettings>(keyPath, QSettings::NativeFormat);
#else
    QStringList parts = keyPath.split(QLatin1Char('\\'), Qt::SkipEmptyParts);
    if (!parts.isEmpty() && parts.first().startsWith(QLatin1String("HKEY_")))
        parts.removeFirst();
    const QString application = parts.isEmpty() ? QString() : parts.takeLast();
    const SettingsFileGate gate(IniFormat::conf(), parts.join(QLatin1Char('/')), application);
    return std::make_unique<const QSettings>(gate.format(), gate.scope(), gate.organization(), gate.application());
#endif
}

} // namespace

RegistryKey::RegistryKey(const QString& keyPath) : m_registry(openKey(keyPath)) {}

RegistryKey::RegistryKey(RegistryKey&&) noexcept = default;

RegistryKey::~RegistryKey() = default;

QVariant RegistryKey::value(const QString& name) const { return m_registry->value(name); }
