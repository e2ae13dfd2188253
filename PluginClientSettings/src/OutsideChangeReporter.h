#pragma once

#include "SettingsFileWatcher.h"

#include <QMetaProperty>
#include <QObject>
#include <QVariant>
#include <QVector>

#include <functional>

class PluginClientSettings;

// Brings what another process wrote to the settings files into the settings
// object: when a watched file has changed, one pass loads the files and emits,
// in the preferences' order, the change signal of each preference whose value
// differs from the one the object last reported. The object's own change
// signals update what was last reported, so its own writes are not signalled twice.
class OutsideChangeReporter : public QObject
{
    Q_OBJECT

public:
    // load brings the object's view up to the files; it runs after the files' damaged-value guard.
    OutsideChangeReporter(PluginClientSettings& settings, const QStringList& files, std::function<void()> load,
                          QObject* parent = nullptr);

    // One pass, as a change of the files starts it.
    void reportChanges();

private slots:
    void noteOwnChange();

private:
    void listPreferences();
    void rememberReported();
    QVariant currentValue(int preference) const;

    PluginClientSettings& m_settings;
    const QStringList m_files;
    const std::function<void()> m_load;
    SettingsFileWatcher m_watcher;
    QVector<QMetaProperty> m_preferences;
    QVector<QVariant> m_reported;
};
