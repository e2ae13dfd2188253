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

    // The process's exit code: 0 once interrupted, else what check answers.
    int run(const QStringList& names);
    // 0 when every name is a preference with a change signal; else the exit code after the error: 2 for a
    // name that is not, 1 for a plug-in without the preference catalogue.
    int check(const QStringList& names) const;

private slots:
    void printChange();

private:
    struct Watched
    {
        QString name;
        int signalIndex;
    };

    QString signalOf(const QString& name) const;
    void watch(const QStringList& names);
    void quitOnTermination();

    QObject& m_settings;
    PreferenceCatalogue* m_catalogue;
    QVector<Watched> m_watched;
    std::unique_ptr<os::TerminationWatch> m_termination;
};
