#pragma once

#include "ISettings.h"

#include <QSettings>

// The plug-in's settings store: every operation goes to one QSettings, so the
// file has Qt's INI layout and value encoding. A damaged file is copied aside
// before anything of it can be lost.
class Settings : public ISettings
{
public:
    Settings(QSettings::Format format, QSettings::Scope scope, const QString& organization,
             const QString& application, QObject* parent = nullptr);

    void beginGroup(const QString& prefix) override;
    void endGroup() override;
    // Also reports through the trace log when the file could not be read or written.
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

private:
    void checkBeforeFirstChange();

    QSettings m_settings;
    bool m_changed = false;
};
