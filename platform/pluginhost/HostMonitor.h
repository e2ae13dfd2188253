#pragma once

#include <QMetaProperty>
#include <QObject>
#include <QStringList>
#include <QVector>

class QSocketNotifier;

// pluginhost monitor: prints one JSON line, {"name": ..., "value": ...}, for each
// change signal of the named properties (all that have one when none is named),
// whether the change was made here or by another process, until SIGINT or SIGTERM.
class HostMonitor : public QObject
{
    Q_OBJECT

public:
    explicit HostMonitor(QObject& settings);
    ~HostMonitor() override;

    // The process's exit code: 0 once interrupted, 2 for a name that is not a property with a change signal.
    int run(const QStringList& names);

private slots:
    void printChange();

private:
    bool selectProperties(const QStringList& names);
    void quitOnTermination();

    QObject& m_settings;
    QVector<QMetaProperty> m_properties;
    QSocketNotifier* m_termination = nullptr;
};
