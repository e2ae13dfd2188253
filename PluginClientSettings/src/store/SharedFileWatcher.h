#pragma once

#include <QFileSystemWatcher>
#include <QHash>
#include <QObject>
#include <QString>

// One watcher of files and folders for the whole process, shared by every
// SettingsFileWatcher. A watcher of its own would open and close a system watch
// each time a settings object comes and goes, and closing one waits for the
// system to retire its watches (milliseconds on Linux), a cost every start of
// the plug-in would pay. A path stays watched while anyone holds it; the watcher
// goes with the application.
class SharedFileWatcher : public QObject
{
    Q_OBJECT

public:
    static SharedFileWatcher& instance();

    // Counts one more holder of path and watches it if it is not watched already.
    void hold(const QString& path);
    // Watches a held path again where the system dropped its watch (the file went).
    void watch(const QString& path);
    // Takes the watch off and on again: a file watch follows the file it was put on.
    void rewatch(const QString& path);
    // Counts one holder fewer; the last one takes the watch off.
    void release(const QString& path);

signals:
    // A watched file or folder changed.
    void changed(const QString& path);

private:
    explicit SharedFileWatcher(QObject* parent);

    bool isWatched(const QString& path) const;

    QFileSystemWatcher m_watcher;
    QHash<QString, int> m_holders;
};
