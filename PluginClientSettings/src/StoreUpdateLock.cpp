#include "StoreUpdateLock.h"

#include "FileLock.h"
#include "Settings.h"
#include "TraceLog.h"

#include <QFileInfo>

namespace {

// Long enough for many other clients' whole writes on a loaded machine.
constexpr int kWaitMs = 10000;

// Qt reads a file it cannot reach as empty: a whole value built on that would replace the stored one once the
// file is back.
bool fileIsReachable(const QString& fileName)
{
    const QFileInfo file(fileName);
    return QFileInfo(file.absolutePath()).isDir() && (!file.exists() || file.isReadable());
}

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
    if (m_lock->state() == FileLock::State::Refused)
        refuse(settings, QStringLiteral("cannot be locked: ") + m_lock->problem());
}

void StoreUpdateLock::checkRead(Settings& settings)
{
    // Judged after the read: the folder may go while the update waits for the lock.
    if (!fileIsReachable(settings.fileName())) {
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
