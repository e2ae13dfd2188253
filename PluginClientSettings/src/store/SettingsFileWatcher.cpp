#include "store/SettingsFileWatcher.h"

#include "store/SharedFileWatcher.h"

#include <QFileInfo>

namespace {

// A writer's burst of syncs ends when the folder has been quiet this long. It also exceeds the coarse
// clock that stamps file times, so that a later write of the same size carries another time and Qt
// reads it again.
constexpr int kQuietMs = 50;
// A writer that never pauses is still reported, at this interval.
constexpr int kLongestWaitMs = 500;

} // namespace

SettingsFileWatcher::SettingsFileWatcher(const QStringList& files, QObject* parent)
    : QObject(parent)
    , m_shared(&SharedFileWatcher::instance())
{
    for (const QString& file : files)
        m_files.append(QFileInfo(file).absoluteFilePath());
    m_reported = currentIdentities();
    m_quietMoment.setSingleShot(true);
    connect(&m_quietMoment, &QTimer::timeout, this, &SettingsFileWatcher::reportIfChanged);
    connect(m_shared, &SharedFileWatcher::changed, this, &SettingsFileWatcher::noteActivityOn);
    watchWhatExists(m_reported);
}

SettingsFileWatcher::~SettingsFileWatcher()
{
    if (!m_shared)
        return;
    for (const QString& path : qAsConst(m_held))
        m_shared->release(path);
}

QVector<FileIdentity> SettingsFileWatcher::currentIdentities() const
{
    QVector<FileIdentity> identities;
    identities.reserve(m_files.size());
    for (const QString& file : m_files)
        identities.append(FileIdentity::of(file));
    return identities;
}

QString SettingsFileWatcher::nearestFolder(const QString& file)
{
    // A folder that is removed takes its watch along; the folder above sees it made again.
    QString folder = QFileInfo(file).absolutePath();
    while (!QFileInfo(folder).isDir() && QFileInfo(folder).path() != folder)
        folder = QFileInfo(folder).path();
    return folder;
}

void SettingsFileWatcher::watchWhatExists() { watchWhatExists(currentIdentities()); }

void SettingsFileWatcher::watchWhatExists(const QVector<FileIdentity>& identities)
{
    QStringList present;
    for (int i = 0; i < m_files.size(); ++i) {
        const QString& file = m_files.at(i);
        // A file's own folder is there while the file is.
        if (identities.at(i).regular) {
            present.append(QFileInfo(file).absolutePath());
            present.append(file);
        } else {
            present.append(nearestFolder(file));
        }
    }
    if (!m_shared)
        return;
    for (const QString& path : qAsConst(present)) {
        if (m_held.contains(path)) {
            m_shared->watch(path);
        } else {
            m_held.insert(path);
            m_shared->hold(path);
        }
    }
}

void SettingsFileWatcher::noteActivityOn(const QString& path)
{
    // The shared watcher reports the paths of every holder.
    if (m_held.contains(path))
        noteActivity();
}

void SettingsFileWatcher::noteActivity()
{
    watchWhatExists();
    if (!m_quietMoment.isActive())
        m_burst.start();
    else if (m_burst.elapsed() >= kLongestWaitMs - kQuietMs)
        return;
    m_quietMoment.start(kQuietMs);
}

void SettingsFileWatcher::reportIfChanged()
{
    watchWhatExists();
    const QVector<FileIdentity> identities = currentIdentities();
    if (identities == m_reported)
        return;
    rewatchReplacedFiles(identities);
    m_reported = identities;
    emit changed();
}

void SettingsFileWatcher::rewatchReplacedFiles(const QVector<FileIdentity>& identities)
{
    // A file watch follows the file it was put on, and another file now has the name.
    if (!m_shared)
        return;
    for (int i = 0; i < m_files.size(); ++i) {
        if (identities.at(i).inode != m_reported.at(i).inode && m_held.contains(m_files.at(i)))
            m_shared->rewatch(m_files.at(i));
    }
}
