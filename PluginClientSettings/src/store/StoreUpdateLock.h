#pragma once

#include <QString>

#include <memory>

class FileLock;
class ISettings;
class Settings;
class SettingsFileBeforeRead;

// Held around a read-modify-write of one whole stored value (a map of hosts, a
// list of devices): other clients of the same settings file wait their turn, and
// the store is synchronised first, so that the value read is the latest and no
// other client's entry is overwritten with an older copy. While it is held, the
// plug-in's own store takes each value set as such a whole value: one whose
// write fails is kept as the update's change (see Settings). Nested updates of the
// same file in this process share the lock. Stores other than the plug-in's own
// file store are only synchronised.
//
// When another client keeps the lock beyond the wait limit the update must not
// be written: held() answers false, a level-2 trace says so, and the store
// ignores every change made while this object lives. So it does when the file
// cannot be reached at the read (its folder gone or no folder), which Qt reads
// as empty, and when the file or its folder changed while Qt read it (the
// folder may have been away and back) in the sync and again in one more. Where
// there can be no lock at all (something other than a regular file is in its
// place) it excludes nobody: the update goes ahead, with a level-2 trace, unless
// the folder changed meanwhile: an outage may have kept the lock from being had.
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
    void lock(Settings& settings);
    // Whether the sync left in Qt's memory the file as it is: neither it nor its folder changed while Qt read.
    static bool syncedUnchanged(Settings& settings);
    void checkRead(Settings& settings, bool readAsItIs, const SettingsFileBeforeRead& beforeLock);
    void refuse(Settings& settings, const QString& problem);

    Settings* m_refusingStore = nullptr;
    Settings* m_updatedStore = nullptr;
    std::unique_ptr<FileLock> m_lock;
};
