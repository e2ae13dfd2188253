#pragma once

#include <QHash>
#include <QVariantMap>

#include <functional>

// The entries of one per-host map as a reader hands them out, after an upgrade of
// their stored form. Each is upgraded once and remembered while the store hands out
// the same map data; a map of other data starts afresh.
class UpgradedHostEntries
{
public:
    using Upgrade = std::function<QVariant(const QVariant&)>;

    // The upgraded entry of host in hosts, valid until the next call; null when hosts has none.
    const QVariant* entry(const QVariantMap& hosts, const QString& host, const Upgrade& upgrade);

private:
    QVariantMap m_seenHosts;
    QHash<QString, QVariant> m_upgraded;
};
