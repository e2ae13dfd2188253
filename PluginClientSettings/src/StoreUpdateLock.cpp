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
    if (m_lock->state() == FileLock::State::Held)
        return;
    // Where there can be no lock it excludes nobody, and the update goes ahead; the checked write still guards the file.
    const bool refused = m_lock->state() == FileLock::State::Refused;
    if (refused) {
        m_refusingStore = &settings;
        settings.beginRefusingChanges();
    }
    if (TraceLog::accepts(TraceLog::LevelWarning, TraceLocation::here()))
        TraceLog::writeAccepted("StoreUpdateLock, settings file (%s) cannot be locked: %s; %s.",
                                settings.fileName().toLocal8Bit().constData(),
                                m_lock->problem().toLocal8Bit().constData(),
                                refused ? "the update is not made" : "the update goes ahead without the lock");
}
