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
        const QString fileName = settings->fileName();
        QDir().mkpath(QFileInfo(fileName).absolutePath());
        m_lock = std::make_unique<QLockFile>(fileName + QStringLiteral(".update-lock"));
        m_lock->setStaleLockTime(kStaleMs);
        if (!m_lock->tryLock(kWaitMs) && TraceLog::accepts(TraceLog::LevelWarning, TraceLocation::here()))
            TraceLog::writeAccepted("StoreUpdateLock, settings file (%s) is busy; updating it without the lock.",
                                    fileName.toLocal8Bit().constData());
    }
    store.sync();
}

StoreUpdateLock::~StoreUpdateLock() = default;
