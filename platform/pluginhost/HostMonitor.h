#pragma once

#include <QObject>
#include <QStringList>
#include <QVector>

#include <memory>

class PreferenceCatalogue;

namespace os {
class TerminationWatch;
}

// pluginhost monitor: prints one JSON line, {"name": ..., "value": ...}, for each
// change signal of the named preferences (all that have one when none is named),
// whether the change was made here or by another process, until SIGINT or SIGTERM
// (Ctrl+C, Ctrl+Break or closing the console on Windows).
class HostMonitor : public QObject
{
    Q_OBJECT

public:
    explicit HostMonitor(QObject& settings);
    ~HostMonitor() override;

    // The process's exit code: 0 once interrupted, 2 for a name that is not a preference with a change
    // signal, 1 for a plug-in without the preference catalogue.
    int run(const QStringList& names);

private slots:
    void printChange();

private:
    struct Watched
    {
        QString name;
        int signalIndex;
    };

    bool selectPreferences(const QStringList& names);
    void quitOnTermination();

    QObject& m_settings;
    PreferenceCatalogue* m_catalogue;
    QVector<Watched> m_watched;
    std::unique_ptr<os::TerminationWatch> m_termination;
};
