#pragma once

#include "AdmittedFiles.h"
#include "CheckedSettingsFile.h"
#include "ISettings.h"

#include <QStringList>
#include <QVariantMap>

class SettingsFileGate;

// The plug-in's settings store: every operation goes to one QSettings, so the
// file has Qt's INI layout and value encoding. A damaged file is copied aside
// before anything of it can be lost, and every write is checked: one the disk
// cut short (full disk, file-size limit) is undone, the previous file stays and
// the changes stay in memory, to be written by the next sync.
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

    // The lock an update of a whole stored value holds.
    QString updateLockFileName() const;
    // While an update could not have the lock, its changes are ignored: they were made from a value
    // that may be older than the file's.
    void beginRefusingChanges();
    void endRefusingChanges();

private:
    Settings(const SettingsFileGate& gate, QObject* parent);

    // Whether key, or any key below it as a group, is there to remove.
    bool holdsAnythingAt(const QString& key);
    void checkBeforeFirstChange();
    QString fullKey(const QString& key) const;
    bool hasUnwrittenChanges() const;
    void writeAtTopLevel();
    void reapplyUnwritten();
    void reportWriteProblem() const;

    CheckedSettingsFile m_settings;
    AdmittedFiles m_admitted;
    QStringList m_groups;
    bool m_changed = false;
    bool m_lastWriteFailed = false;
    int m_refusingUpdates = 0;
    // What changed since the file last took a complete write.
    QVariantMap m_unwrittenValues;
    QStringList m_unwrittenRemovals;
};
