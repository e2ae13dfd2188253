#include "object/UpgradedHostEntries.h"

const QVariant* UpgradedHostEntries::entry(const QVariantMap& hosts, const QString& host, const Upgrade& upgrade)
{
    // The store hands out the map it holds: while that is the one seen last, so are its entries.
    if (!hosts.isSharedWith(m_seenHosts)) {
        m_upgraded.clear();
        m_seenHosts = hosts;
    }
    const auto known = m_upgraded.constFind(host);
    if (known != m_upgraded.constEnd())
        return &known.value();
    const auto stored = hosts.constFind(host);
    if (stored == hosts.constEnd())
        return nullptr;
    return &*m_upgraded.insert(host, upgrade(stored.value()));
}
