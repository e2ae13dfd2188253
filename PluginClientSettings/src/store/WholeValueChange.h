#pragma once

#include <QVariant>

// What one client's updates did to a whole stored value (a map of hosts, a list
// of devices): the value they started from and the one they left. Applied to
// the value stored now, it makes the same change there: the entries it set or
// removed, and nothing of what another client changed meanwhile is undone.
// A value that is neither a map nor a list is taken as it was left.
class WholeValueChange
{
public:
    WholeValueChange(const QVariant& before, const QVariant& after);

    // A later update of the same value: the change now leads from the first value to this one.
    void leaveAt(const QVariant& after);
    QVariant appliedTo(const QVariant& stored) const;

private:
    QVariant m_before;
    QVariant m_after;
};
