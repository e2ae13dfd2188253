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
};
