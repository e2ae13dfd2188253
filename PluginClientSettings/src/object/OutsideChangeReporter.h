#pragma once

#include "store/SettingsFileWatcher.h"

#include <QObject>
#include <QVariantMap>
#include <QVector>

#include <functional>

class PreferenceCatalogue;

// Brings what another process wrote to the settings files into the settings
// object: when a watched file has changed, one pass loads the files and emits,
// in the descriptor table's order, the change signal of each preference whose
// value differs from the one the object last reported. The object's own change
// signals update what was last reported, so its own writes are not signalled
// twice. Values are taken from the table's snapshot, which stores and syncs nothing.
class OutsideChangeReporter : public QObject
{
    Q_OBJECT

public:
    // settings: the object whose change signals the catalogue names; load brings its view up to the files.
    OutsideChangeReporter(QObject& settings, PreferenceCatalogue& catalogue, const QStringList& files,
                          std::function<void()> load, QObject* parent = nullptr);

    // One pass, as a change of the files starts it.
    void reportChanges();

private slots:
    void noteOwnChange();

private:
    struct Preference
    {
        QString name;
        int signalIndex;
    };

    void start();
    void listPreferences();
    QVariantMap currentValues() const;
    QVector<Preference> changedSinceReported();

    QObject& m_settings;
    PreferenceCatalogue& m_catalogue;
    const std::function<void()> m_load;
    SettingsFileWatcher m_watcher;
    // Those that have a change signal, in the table's order.
    QVector<Preference> m_preferences;
    QVariantMap m_reported;
};
