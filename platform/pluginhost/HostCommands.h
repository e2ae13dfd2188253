#pragma once

#include <QString>
#include <QVariant>

class QMetaProperty;
class QObject;
class QQmlEngine;

// The shell commands of pluginhost, each working on whatever the settings
// object's meta-object holds. Each returns the process's exit code; errors are
// one line on standard error.
class HostCommands
{
public:
    HostCommands(QQmlEngine& engine, QObject& settings);

    int list();
    int get(const QString& name);
    int set(const QString& name, const QString& valueText);
    int eval(const QString& expression);
    int run(const QString& pagePath);

private:
    bool findProperty(const QString& name, QMetaProperty* property) const;
    bool convertForProperty(const QMetaProperty& property, const QString& text, QVariant* value,
                            QString* problem) const;
    QString shownValue(const QMetaProperty& property) const;
    int fail(const QString& message) const;

    QQmlEngine& m_engine;
    QObject& m_settings;
};
