#pragma once

#include "store/AdmittedFiles.h"
#include "store/CheckedSettingsFile.h"
#include "store/ISettings.h"
#include "store/WholeValueChange.h"

#include <QStringList>
#include <QVariantMap>

class SettingsFileGate;
class SettingsFileOnDisk;

// The plug-in's settings store: every operation goes to one QSettings, so the
// file has Qt's INI layout and value encoding. A damaged file is copied aside
// before anything of it can be lost, and every write is checked: one the disk
// cut short (full disk, file-size limit) is undone, the previous file stays and
// the changes stay in memory, to be written by the next sync. A whole value an
// update set but could not write is kept as that update's change: a later sync
// makes the change on the value stored then, under the update lock, so that
// what other clients stored meanwhile stays. Without the lock it waits; only a
// store that goes writes it without the lock, as it writes its plain values then.
class Settings : public ISettings
{
public:
    Settings(QSettings::Format format, QSettings::Scope scope, const QString& organization,
             const QString& application, QObject* parent = nullptr);
    ~Settings() override;

    void beginGroup(const QString& prefix) override;
    void endGroup() override;
    // Also reports through the trace log when the file could not be written.
    void sync() override;
    bool contains(const QString& key) const override;
    QVariant value(const QString& key, const QVariant& defaultValue = QVariant()) const override;
    void setValue(const QString& key, const QVariant& value) override;
    void setArrayIndex(int i) override;
    void beginWriteArray(const QString& prefix, int size = -1) override;
    int beginReadArray(const QString& prefix) override;
    void endArray() override;
    void remove(const QString& key) override;
    QStringList childKeys() const override;

    QString fileName() const;
    // Empty when the last sync wrote the whole file or had nothing to write; else one line saying why not.
    QString writeProblem() const;
    // Whether the next sync has changes to write; without any it only reads the file.
    bool hasUnwrittenChanges() const;
    // The last sync's read may have found no file where there is one, though the file looks as it did:
    // the next sync lets Qt look at it again.
    void doubtLastRead();

    // The lock an update of a whole stored value holds.
    QString updateLockFileName() const;
    // While an update could not have the lock, its changes are ignored: they were made from a value
    // that may be older than the file's. writeProblem() tells why until the next whole write.
    void beginRefusingChanges(const QString& why);
    void endRefusingChanges();
    // While an update holds the lock, each value it sets is a whole value read under that lock.
    void beginUpdate();
    void endUpdate();

private:
    Settings(const SettingsFileGate& gate, QObject* parent);

    // Whether key, or any key below it as a group, is there to remove.
    bool holdsAnythingAt(const QString& key);
    void checkBeforeFirstChange();
    QString fullKey(const QString& key) const;
    // Closes the open groups, answering the prefix of each, outermost first; reenterGroups opens them again.
    QStringList leaveGroups();
    void reenterGroups(const QStringList& prefixes);
    // Keeps what the current update does to the value at key (full: its name at the top level).
    void noteWholeValue(const QString& key, const QString& full, const QVariant& value);
    void forgetWholeValues(const QString& removed);
    void writeAtTopLevel();
    void refuseMerge(const QString& why);
    void mergeWholeValues(const SettingsFileOnDisk& stored);
    void writeChanges();
    void reapplyUnwritten();
    void reportWriteProblem() const;
    void traceUnwritten(const QString& failure) const;

    // Looked at before Qt reads the files.
    AdmittedFiles m_admitted;
    CheckedSettingsFile m_settings;
    // Counted, not named: a read inside a group costs no list entry. Named on a sync's way out.
    int m_groupDepth = 0;
    bool m_changed = false;
    bool m_lastWriteFailed = false;
    bool m_going = false;
    bool m_mergeLockRefused = false;
    int m_refusingUpdates = 0;
    int m_updates = 0;
    QString m_refusedUpdate;
    // What changed since the file last took a complete write.
    QVariantMap m_unwrittenValues;
    QStringList m_unwrittenRemovals;
    // The whole values set under the lock the current update holds, and those of updates that ended
    // unwritten: these are made again on the stored value before they are written.
    QMap<QString, WholeValueChange> m_wholeValuesOfThisUpdate;
    QMap<QString, WholeValueChange> m_wholeValuesToMerge;
};
