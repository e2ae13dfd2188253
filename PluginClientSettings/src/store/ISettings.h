#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

// The settings store the settings object works on; the plug-in's own is Settings,
// a host or a test may hand in another.
class ISettings
{
public:
    virtual ~ISettings() = default;
    virtual void beginGroup(const QString& prefix) = 0;
    virtual void endGroup() = 0;
    virtual void sync() = 0;
    virtual bool contains(const QString& key) const = 0;
    virtual QVariant value(const QString& key, const QVariant& defaultValue = QVariant()) const = 0;
    virtual void setValue(const QString& key, const QVariant& value) = 0;
    virtual void setArrayIndex(int i) = 0;
    virtual void beginWriteArray(const QString& prefix, int size = -1) = 0;
    virtual int beginReadArray(const QString& prefix) = 0;
    virtual void endArray() = 0;
    virtual void remove(const QString& key) = 0;
    virtual QStringList childKeys() const = 0;

    // What the settings object asks of a store kept in a file, beyond the operations above. A store without a
    // file of its own (a host's, a test's) keeps these answers.

    // The file, for the tools; empty without one.
    virtual QString fileName() const { return QString(); }
    // "<file> cannot be written: <why>" while the last sync did not store every change; else empty.
    virtual QString writeProblem() const { return QString(); }
    // The files whose changes by other clients the settings object takes in and signals.
    virtual QStringList watchedFiles() const { return QStringList(); }
    // Begins a read-modify-write of whole stored values: holds the file's update lock, so that no other client's
    // update comes in between, and reads the file as it is. False when the lock cannot be had or the file cannot
    // be read: the update must not be made; endUpdate() still follows. Updates nest.
    virtual bool beginUpdate()
    {
        sync();
        return true;
    }
    virtual void endUpdate() {}
};
