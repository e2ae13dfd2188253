#include "object/HardwareAddressKey.h"

#include "object/InterfaceChangeWatch.h"

#include <QNetworkInterface>

#include <memory>

quint64 HardwareAddressKey::current() { return process().value(); }

void HardwareAddressKey::useSource(Source source) { process().replace(std::move(source)); }

HardwareAddressKey::Source HardwareAddressKey::machineSource()
{
    const auto watch = std::make_shared<InterfaceChangeWatch>();
    return Source{[] {
                      // The first interface as Qt reports it, loopback, virtual or down alike.
                      const QList<QNetworkInterface> interfaces = QNetworkInterface::allInterfaces();
                      return interfaces.isEmpty() ? QString() : interfaces.first().hardwareAddress();
                  },
                  [watch] { return watch->changedSinceLastAsked(); }};
}

quint64 HardwareAddressKey::keyOf(QString hardwareAddress)
{
    hardwareAddress.remove(QLatin1Char(':'));
    bool parsed = false;
    const quint64 key = hardwareAddress.toULongLong(&parsed, 16);
    return parsed ? key : 0;
}

HardwareAddressKey& HardwareAddressKey::process()
{
    static HardwareAddressKey key;
    return key;
}

quint64 HardwareAddressKey::value()
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    // Asked at every read, also the first, so that each change is taken in once.
    const bool changed = m_source.interfacesChanged();
    if (!m_known || changed) {
        m_key = keyOf(m_source.firstHardwareAddress());
        m_known = true;
    }
    return m_key;
}

void HardwareAddressKey::replace(Source source)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_source = std::move(source);
    m_known = false;
}
