#pragma once

#include "HostContext.h"

#include <QString>
#include <QStringList>
#include <QVariant>

class QMetaProperty;

// The commands that work on the settings object, each on whatever its
// meta-object holds. Each takes the command's arguments and returns the
// process's exit code; errors are one line on standard error.
class HostCommands
{
public:
    explicit HostCommands(const HostContext& context);

    int list(const QStringList& arguments);
    int get(const QStringList& arguments);
    int set(const QStringList& arguments);
    int eval(const QStringList& arguments);
    int run(const QStringList& arguments);

    // The preference names the commands take, in the object's order.
    QStringList names() const;

private:
    bool findProperty(const QString& name, QMetaProperty* property) const;
    bool readValueText(const QMetaProperty& property, const QString& argument, QString* text) const;
    bool convertForProperty(const QMetaProperty& property, const QString& text, QVariant* value,
                            QString* problem) const;
    QString shownValue(const QMetaProperty& property) const;

    QQmlEngine& m_engine;
    QObject& m_settings;
};
