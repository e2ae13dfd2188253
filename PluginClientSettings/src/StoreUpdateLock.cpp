#include "StoreUpdateLock.h"

#include "FileLock.h"
#include "Settings.h"
#include "SettingsFileOnDisk.h"
#include "TraceLog.h"

namespace {

// Long enough for many other clients' whole writes on a loaded machine.
constexpr int kWaitMs = 10000;

void traceUpdate(const Settings& settings, const QString& problem, const char* outcome)
{
    if (TraceLog::accepts(TraceLog::LevelWarning, TraceLocation::here()))
        TraceLog::writeAccepted("StoreUpdateLock, settings file (%s) %s; %s.", settings.fileName().toLocal8Bit().constData(),
                                problem.toLocal8Bit().constData(), outcome);
}

} // namespace

StoreUpdateLock::StoreUpdateLock(ISettings& store)
{
    auto* settings = dynamic_cast<Settings*>(&store);
    if (settings)
        lock(*settings);
    store.sync();
    if (settings && held())
        checkRead(*settings);
    // Begun after the sync, which makes again on the stored file what earlier updates could not write.
    if (settings && held()) {
        m_updatedStore = settings;
        settings->beginUpdate();
    }
}

StoreUpdateLock::~StoreUpdateLock()
{
    if (m_refusingStore)
        m_refusingStore->endRefusingChanges();
    if (m_updatedStore)
        m_updatedStore->endUpdate();
}

bool StoreUpdateLock::held() const { return !m_refusingStore; }

void StoreUpdateLock::lock(Settings& settings)
{
    m_lock = std::make_unique<FileLock>(settings.updateLockFileName(), kWaitMs);
    if (m_lock->state() == FileLock::State::Refused)
        refuse(settings, QStringLiteral("cannot be locked: ") + m_lock->problem());
}

void StoreUpdateLock::checkRead(Settings& settings)
{
    // Judged after the read: the folder may go while the update waits for the lock. Qt reads a file it cannot
    // reach as empty: a whole value built on that would replace the stored one once the file is back.
    if (!SettingsFileOnDisk::isReachable(settings.fileName())) {
        refuse(settings, QStringLiteral("cannot be read"));
        return;
    }
    // Where there can be no lock it excludes nobody, and the update goes ahead; the checked write still guards the file.
    if (m_lock->state() != FileLock::State::Held)
        traceUpdate(settings, QStringLiteral("cannot be locked: ") + m_lock->problem(),
                    "the update goes ahead without the lock");
}

void StoreUpdateLock::refuse(Settings& settings, const QString& problem)
{
    m_refusingStore = &settings;
    settings.beginRefusingChanges(problem);
    traceUpdate(settings, problem, "the update is not made");
}
