#pragma once

#include "store/GroupPath.h"
#include "store/ISettings.h"
#include "store/QtAnswerMemo.h"
#include "store/SettingsFile.h"
#include "store/WholeValueChange.h"

#include <QMap>
#include <QVector>

#include <memory>

class FileLock;

// The plug-in's settings store: every operation goes to one QSettings, so the
// file has Qt's INI layout and value encoding. Changes wait here until a sync,
// which hands them to Qt under the file's update lock and writes them
// (SettingsFile): a change that cannot have the lock is never made, also not
// later or when the store goes; one the disk could not take stays in Qt's memory
// and is written by the next sync. A whole value an update set but could not
// write is kept as that update's change: a later sync makes the change on the
// value stored then, so that what other clients stored meanwhile stays.
// A read Qt answered is answered again from a memo while nothing in this process
// can have changed Qt's answer (QtAnswerGeneration); values a plain QSettings of
// the same file name sets or removes, in Qt's copy it would share, are not seen
// (its syncs are): the plug-in opens none.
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

    QString fileName() const override;
    QString writeProblem() const override;
    QStringList watchedFiles() const override;
    bool beginUpdate() override;
    void endUpdate() override;

    // Whether the next sync has changes to write; without any it only reads the file.
    bool hasUnwrittenChanges() const;
    // The lock an update of a whole stored value holds.
    QString updateLockFileName() const;

private:
    // One change not yet handed to Qt: a value set, or a removal of a key and every key below it.
    struct Change
    {
        QString key;
        QVariant value;
        bool removal = false;

        // Whether this change decides what full reads: its value, or a removal of it.
        bool covers(const QString& full) const;
    };

    bool readAsItIsUnderLock();
    bool refuseUpdate(const QString& why);
    const Change* latestChangeOf(const QString& full) const;
    // What Qt answers for full, from the memo while Qt's state stands; valid until the next call on the store.
    const QtAnswerMemo::Answer& qtAnswerFor(const QString& full) const;
    void noteWholeValue(const QString& full, const QVariant& value);
    bool handChangesToQt();
    void mergeWholeValues();
    // Whether the file itself (not its fallbacks) holds key or any key below it.
    bool fileHoldsAnythingAt(const QString& key);

    SettingsFile m_file;
    GroupPath m_groups;
    QVector<Change> m_changes;
    mutable QtAnswerMemo m_qtAnswers;
    bool m_lockRefused = false;
    std::unique_ptr<FileLock> m_updateLock;
    int m_updates = 0;
    bool m_updateRefused = false;
    // The whole values set under the lock the current update holds, and those of updates that ended
    // unwritten: these are made again on the stored value before they are written.
    QMap<QString, WholeValueChange> m_wholeValuesOfThisUpdate;
    QMap<QString, WholeValueChange> m_wholeValuesToMerge;
};
