#pragma once

#include "store/ISettings.h"

#include <QMap>
#include <QStringList>

// An in-memory store that records every operation, so that tests can check
// which store calls a recipe makes and in which order.
class RecordingSettings : public ISettings
{
public:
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

    // "sync", "contains(K)", "value(K)", "setValue(K)", "beginGroup(G)", "endGroup" … in call order.
    mutable QStringList operations;
    QMap<QString, QVariant> values;

private:
    QString fullKey(const QString& key) const;
    QStringList m_groups;
};
