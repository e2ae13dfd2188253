#include "QmlWarnings.h"

#include "HostOutput.h"

#include <QCoreApplication>
#include <QQmlEngine>

QmlWarnings::QmlWarnings(QQmlEngine& engine, Report report)
    : m_engine(engine)
    , m_report(report)
{
    m_engine.setOutputWarningsToStandardError(false);
    connect(&m_engine, &QQmlEngine::warnings, this, &QmlWarnings::take);
}

QmlWarnings::~QmlWarnings() { m_engine.setOutputWarningsToStandardError(true); }

void QmlWarnings::endEventLoopOnWarning() { m_endEventLoop = true; }

bool QmlWarnings::any() const { return !m_lines.isEmpty(); }

QString QmlWarnings::text() const { return m_lines.join(QStringLiteral("; ")); }

void QmlWarnings::take(const QList<QQmlError>& warnings)
{
    for (const QQmlError& warning : warnings) {
        m_lines.append(warning.toString());
        if (m_report == Report::AsTheyCome)
            HostOutput::error(warning.toString());
    }
    if (m_endEventLoop && !warnings.isEmpty())
        QCoreApplication::exit(HostOutput::kFailure);
}
