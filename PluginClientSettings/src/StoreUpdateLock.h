#pragma once

#include <QHash>
#include <QLockFile>
#include <QString>

#include <memory>

class ISettings;

// Held around a read-modify-write of one whole stored value (a map of hosts, a
// list of devices): other clients of the same settings file wait, and the store
// is synchronised first, so that the value read is the latest and no other
// client's entry is overwritten with an older copy. Nested updates of the same
// file in this process share the lock. Stores other than the plug-in's own file
// store are only synchronised.
class StoreUpdateLock
{
public:
    explicit StoreUpdateLock(ISettings& store);
    ~StoreUpdateLock();

    StoreUpdateLock(const StoreUpdateLock&) = delete;
    StoreUpdateLock& operator=(const StoreUpdateLock&) = delete;

private:
    void lock();
    static QHash<QString, int>& heldLocks();

    QString m_fileName;
    std::unique_ptr<QLockFile> m_lock;
};
