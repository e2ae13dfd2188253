#pragma once

#include <QList>
#include <QObject>
#include <QQmlError>

class QQmlEngine;

// Takes over the engine's warnings (script errors, failed bindings): each is
// written once, as one line, and counts as a failure of the command.
class QmlWarnings : public QObject
{
    Q_OBJECT

public:
    enum class Report {
        // Each warning is written as it comes.
        AsTheyCome,
        // Kept for the command, which reports them itself.
        Keep,
    };

    QmlWarnings(QQmlEngine& engine, Report report);
    ~QmlWarnings() override;

    // Ends the running event loop with exit code 1 at the first warning.
    void endEventLoopOnWarning();
    bool any() const;
    QString text() const;

private:
    void take(const QList<QQmlError>& warnings);

    QQmlEngine& m_engine;
    Report m_report;
    bool m_endEventLoop = false;
    QStringList m_lines;
};
