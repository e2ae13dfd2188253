#pragma once

#include "HostContext.h"

#include <QString>
#include <QStringList>
#include <QVariant>

class QMetaProperty;

// The commands that work on the settings object: `list` on its properties as
// QML reads them, the others on its preference catalogue, where a preference
// that takes an argument (a host, a user, a model, a station) gets it after the
// name. Each takes the command's arguments and returns the process's exit code;
// errors are one line on standard error.
class HostCommands
{
public:
    explicit HostCommands(const HostContext& context);

    int list(const QStringList& arguments);
    int get(const QStringList& arguments);
    int set(const QStringList& arguments);
    // What set and reset refuse without the plug-in initialised: 0, or the exit code after the error.
    int checkSet(const QStringList& arguments) const;
    int checkReset(const QStringList& arguments) const;
    int describe(const QStringList& arguments);
    int reset(const QStringList& arguments);
    int exportAll(const QStringList& arguments);
    int import(const QStringList& arguments);
    int eval(const QStringList& arguments);
    int run(const QStringList& arguments);

    // The preference names the commands take, in the catalogue's order.
    QStringList names() const;

private:
    // The catalogue's name for NAME, which may leave out a reader's "get"; empty when there is none.
    QString preferenceName(const QString& name) const;
    // The catalogue's description of NAME; false, with the error written, for an unknown name
    // or an argument where the preference takes none.
    bool describeFor(const QString& name, const QString& argument, QVariantMap* description) const;
    // The preference `set` writes, described; 0, or the exit code after the error when it cannot be set so.
    int checkSetTarget(const QStringList& arguments, QVariantMap* description) const;
    // VALUE as the described preference takes it, an enumeration's choice by name too; 0, or the exit code
    // after the error naming the preference as GIVENNAME.
    int convertValue(const QString& givenName, const QVariantMap& description, const QString& valueText,
                     QVariant* value) const;
    bool isReadOnlyProperty(const QString& name) const;
    // The VALUE as text, read from standard input for a secret given as "-": 0, or the exit code after the
    // error when standard input holds no secret that can be stored as it was given.
    int readValueText(const QString& name, const QString& argument, QString* text) const;
    // 0 when every change was stored and the store wrote the settings file whole; else FAILURE, with the reason
    // the writer refused the latest change for, or the store's, as an error.
    int reportWriteProblem(const QString& failure) const;
    int listPreferences();

    QQmlEngine& m_engine;
    QObject& m_settings;
    PreferenceCatalogue& m_catalogue;
};
