#include "store/SharedFileWatcher.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QPointer>

SharedFileWatcher& SharedFileWatcher::instance()
{
    static QPointer<SharedFileWatcher> shared;
    if (!shared)
        shared = new SharedFileWatcher(QCoreApplication::instance());
    return *shared;
}

SharedFileWatcher::SharedFileWatcher(QObject* parent)
    : QObject(parent)
{
    connect(&m_watcher, &QFileSystemWatcher::fileChanged, this, &SharedFileWatcher::changed);
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this, &SharedFileWatcher::changed);
}

void SharedFileWatcher::hold(const QString& path)
{
    ++m_holders[path];
    watch(path);
}

void SharedFileWatcher::watch(const QString& path)
{
    if (!isWatched(path))
        m_watcher.addPath(path);
}

void SharedFileWatcher::rewatch(const QString& path)
{
    m_watcher.removePath(path);
    if (QFileInfo::exists(path))
        m_watcher.addPath(path);
}

void SharedFileWatcher::release(const QString& path)
{
    const auto holders = m_holders.find(path);
    if (holders == m_holders.end() || --holders.value() > 0)
        return;
    m_holders.erase(holders);
    m_watcher.removePath(path);
}

bool SharedFileWatcher::isWatched(const QString& path) const
{
    return m_watcher.files().contains(path) || m_watcher.directories().contains(path);
}
