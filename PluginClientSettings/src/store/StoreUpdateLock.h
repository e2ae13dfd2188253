#pragma once

class ISettings;

// Held around a read-modify-write of one whole stored value (a map of hosts, a
// list of devices): other clients of the same settings file wait their turn, and
// the store reads the file as it is first, so that the value read is the latest
// and no other client's entry is overwritten with an older copy. Nested updates
// of one store share the lock. When the lock cannot be had within its wait, or
// the file cannot be read, held() is false and the update must not be made.
class StoreUpdateLock
{
public:
    explicit StoreUpdateLock(ISettings& store);
    ~StoreUpdateLock();

    StoreUpdateLock(const StoreUpdateLock&) = delete;
    StoreUpdateLock& operator=(const StoreUpdateLock&) = delete;

    // False when the update must not go ahead; the caller answers its failure response then.
    bool held() const;

private:
    ISettings& m_store;
    const bool m_held;
};
