#pragma once

#include <QObject>
#include <QString>

class PreferenceCatalogue;

// The pages' view of the preference catalogue: a preference's value as the
// host's JSON text, exact where a property's type is narrower than the value
// its reader answers (64-bit minutes behind an int property), and what a page
// needs to show the stored value after a change that was not stored.
class PreferenceText : public QObject
{
    Q_OBJECT

public:
    explicit PreferenceText(PreferenceCatalogue& catalogue, QObject* parent = nullptr);

    Q_INVOKABLE QString read(const QString& name) const;
    // The value stored on disk, as a new process reads it: not a change the settings file did not take.
    Q_INVOKABLE QString readStored(const QString& name) const;
    // The name of the preference's change signal; empty when it has none.
    Q_INVOKABLE QString changeSignal(const QString& name) const;
    // Why the latest change was not stored, once; empty when every change since the last call was.
    Q_INVOKABLE QString takeRefusedChange();

private:
    PreferenceCatalogue& m_catalogue;
};
