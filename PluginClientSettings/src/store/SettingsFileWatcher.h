#pragma once

#include "store/FileIdentity.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QTimer>
#include <QVector>

class SharedFileWatcher;

// Tells when files that other processes rewrite have changed. Each file and its
// folder (or, while that is missing, the nearest folder above) are watched, since a write that renames a new file over the old one
// drops the old file's watch; the watch is taken again whenever the file is
// back. A burst of changes is reported once, after a quiet moment, and only
// when a file's identity (existence, size, modification time, inode) differs
// from what was last reported, so that a look at the folder costs no read.
// The watches are those of the process's SharedFileWatcher.
class SettingsFileWatcher : public QObject
{
    Q_OBJECT

public:
    explicit SettingsFileWatcher(const QStringList& files, QObject* parent = nullptr);
    ~SettingsFileWatcher() override;

signals:
    void changed();

private:

    QVector<FileIdentity> currentIdentities() const;
    // The file's folder, or the nearest one above it that exists.
    static QString nearestFolder(const QString& file);
    void watchWhatExists();
    // As the files were found to be, in the order of m_files.
    void watchWhatExists(const QVector<FileIdentity>& identities);
    void noteActivityOn(const QString& path);
    void rewatchReplacedFiles(const QVector<FileIdentity>& identities);
    void noteActivity();
    void reportIfChanged();

    QStringList m_files;
    QVector<FileIdentity> m_reported;
    // Gone with the application, perhaps before this object.
    QPointer<SharedFileWatcher> m_shared;
    QSet<QString> m_held;
    QTimer m_quietMoment;
    QElapsedTimer m_burst;
};
