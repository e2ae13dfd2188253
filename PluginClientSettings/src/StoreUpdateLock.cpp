#include "StoreUpdateLock.h"

#include "FileLock.h"
#include "Settings.h"
#include "TraceLog.h"

namespace {

// Long enough for many other clients' whole writes on a loaded machine.
constexpr int kWaitMs = 10000;

} // namespace

StoreUpdateLock::StoreUpdateLock(ISettings& store)
{
    if (auto* settings = dynamic_cast<Settings*>(&store))
        lock(*settings);
    store.sync();
}

StoreUpdateLock::~StoreUpdateLock()
{
    if (m_refusingStore)
        m_refusingStore->endRefusingChanges();
}

bool StoreUpdateLock::held() const { return !m_refusingStore; }

void StoreUpdateLock::lock(Settings& settings)
{
    m_lock = std::make_unique<FileLock>(settings.updateLockFileName(), kWaitMs);
    // Without a lock file nothing can be written to the folder either: the update stays in memory.
    if (m_lock->state() != FileLock::State::Refused)
        return;
    m_refusingStore = &settings;
    settings.beginRefusingChanges();
    if (TraceLog::accepts(TraceLog::LevelWarning, TraceLocation::here()))
        TraceLog::writeAccepted("StoreUpdateLock, settings file (%s) cannot be locked: %s; the update is not made.",
                                settings.fileName().toLocal8Bit().constData(),
                                m_lock->problem().toLocal8Bit().constData());
}
