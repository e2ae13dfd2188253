#pragma once

#include "store/GroupPath.h"
#include "store/ISettings.h"

#include <QSettings>

// What a settings file holds on disk, read once by the format's own reader, as a
// store: what a new process would find there, whatever changes another store of
// this process holds unwritten. A file that cannot be read holds nothing here.
// It is only looked at: what is set or removed is neither kept nor written.
class StoredValues : public ISettings
{
public:
    explicit StoredValues(const QString& fileName);

    void beginGroup(const QString& prefix) override;
    void endGroup() override;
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

private:
    QString m_fileName;
    QSettings::SettingsMap m_values;
    GroupPath m_groups;
};
