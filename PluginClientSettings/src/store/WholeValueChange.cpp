#include "store/WholeValueChange.h"

#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

namespace {

QVariantMap mapAppliedTo(const QVariantMap& before, const QVariantMap& after, QVariantMap stored)
{
    for (auto entry = before.constBegin(); entry != before.constEnd(); ++entry) {
        if (!after.contains(entry.key()))
            stored.remove(entry.key());
    }
    for (auto entry = after.constBegin(); entry != after.constEnd(); ++entry) {
        const auto earlier = before.constFind(entry.key());
        if (earlier == before.constEnd() || earlier.value() != entry.value())
            stored.insert(entry.key(), entry.value());
    }
    return stored;
}

// The lists kept whole hold each element once, in no order that matters: what was added is added once, at the end.
template <typename List>
List listAppliedTo(const List& before, const List& after, List stored)
{
    for (const auto& element : before) {
        if (!after.contains(element))
            stored.removeAll(element);
    }
    for (const auto& element : after) {
        if (!before.contains(element) && !stored.contains(element))
            stored.append(element);
    }
    return stored;
}

} // namespace

WholeValueChange::WholeValueChange(const QVariant& before, const QVariant& after)
    : m_before(before)
    , m_after(after)
{
}

void WholeValueChange::leaveAt(const QVariant& after) { m_after = after; }

QVariant WholeValueChange::appliedTo(const QVariant& stored) const
{
    switch (m_after.userType()) {
    case QMetaType::QVariantMap: return mapAppliedTo(m_before.toMap(), m_after.toMap(), stored.toMap());
    case QMetaType::QStringList:
        return listAppliedTo(m_before.toStringList(), m_after.toStringList(), stored.toStringList());
    case QMetaType::QVariantList: return listAppliedTo(m_before.toList(), m_after.toList(), stored.toList());
    default: return m_after;
    }
}
