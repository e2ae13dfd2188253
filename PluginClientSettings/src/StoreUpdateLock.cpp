#include "StoreUpdateLock.h"

#include "Settings.h"
#include "TraceLog.h"

#include <QDir>
#include <QFileInfo>

namespace {

// Long enough for another client's whole write on a loaded machine; then the update goes ahead unlocked.
constexpr int kWaitMs = 10000;
// A lock older than this belongs to a client that hangs; one that died is noticed at once.
constexpr int kStaleMs = 30000;

} // namespace

StoreUpdateLock::StoreUpdateLock(ISettings& store)
{
    if (const auto* settings = dynamic_cast<const Settings*>(&store)) {
        m_fileName = settings->fileName();
        // A change signal emitted under the lock may start another update of the same file.
        if (heldLocks()[m_fileName]++ == 0)
            lock();
    }
    store.sync();
}

StoreUpdateLock::~StoreUpdateLock()
{
    if (!m_fileName.isEmpty() && --heldLocks()[m_fileName] == 0)
        heldLocks().remove(m_fileName);
}

void StoreUpdateLock::lock()
{
    QDir().mkpath(QFileInfo(m_fileName).absolutePath());
    m_lock = std::make_unique<QLockFile>(m_fileName + QStringLiteral(".update-lock"));
    m_lock->setStaleLockTime(kStaleMs);
    if (!m_lock->tryLock(kWaitMs) && TraceLog::accepts(TraceLog::LevelWarning, TraceLocation::here()))
        TraceLog::writeAccepted("StoreUpdateLock, settings file (%s) is busy; updating it without the lock.",
                                m_fileName.toLocal8Bit().constData());
}

QHash<QString, int>& StoreUpdateLock::heldLocks()
{
    // Only the GUI thread updates the settings, so a plain count per file serves.
    static QHash<QString, int> held;
    return held;
}
