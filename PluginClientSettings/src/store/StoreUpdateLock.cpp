#include "store/StoreUpdateLock.h"

#include "store/FileLock.h"
#include "store/Settings.h"
#include "store/SettingsFileBeforeRead.h"
#include "store/SettingsFileOnDisk.h"
#include "trace/TraceLog.h"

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
    if (!settings) {
        store.sync();
        return;
    }
    // An outage may be what keeps the lock from being had, and be over by the read.
    const SettingsFileBeforeRead beforeLock(settings->fileName());
    lock(*settings);
    // Under the lock no other client writes the file, yet an outage or a write of another file in its folder may
    // change the folder while Qt reads. Qt reads the file again at the next sync when it found nothing there or
    // the file differs from what it read.
    const bool readAsItIs = syncedUnchanged(*settings) || (held() && syncedUnchanged(*settings));
    if (held())
        checkRead(*settings, readAsItIs, beforeLock);
    // Begun after the sync, which makes again on the stored file what earlier updates could not write.
    if (held()) {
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

bool StoreUpdateLock::syncedUnchanged(Settings& settings)
{
    const SettingsFileBeforeRead beforeRead(settings.fileName());
    // A sync that writes leaves in Qt's memory what it wrote, one that only reads what it read.
    const bool onlyReads = !settings.hasUnwrittenChanges();
    settings.sync();
    if (!onlyReads || !beforeRead.changed())
        return true;
    settings.doubtLastRead();
    return false;
}

void StoreUpdateLock::checkRead(Settings& settings, bool readAsItIs, const SettingsFileBeforeRead& beforeLock)
{
    // Judged after the read: the folder may go while the update waits for the lock. Qt reads a file it cannot
    // reach as empty: a whole value built on that would replace the stored one once the file is back.
    if (!SettingsFileOnDisk::isReachable(settings.fileName())) {
        refuse(settings, QStringLiteral("cannot be read"));
        return;
    }
    // Reachable again already, perhaps, after Qt found nothing there.
    if (!readAsItIs) {
        refuse(settings, QStringLiteral("or its folder changed while Qt read it, twice"));
        return;
    }
    if (m_lock->state() == FileLock::State::Held)
        return;
    // The folder back after an outage holds a lock file again, which another client may hold now.
    if (beforeLock.changed()) {
        refuse(settings, QStringLiteral("cannot be locked: ") + m_lock->problem());
        return;
    }
    // Where there can be no lock it excludes nobody, and the update goes ahead; the checked write still guards the file.
    traceUpdate(settings, QStringLiteral("cannot be locked: ") + m_lock->problem(),
                "the update goes ahead without the lock");
}

void StoreUpdateLock::refuse(Settings& settings, const QString& problem)
{
    m_refusingStore = &settings;
    settings.beginRefusingChanges(problem);
    traceUpdate(settings, problem, "the update is not made");
}
