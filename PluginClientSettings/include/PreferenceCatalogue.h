#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#define PreferenceCatalogue_iid "com.norvane.pluginclientsettings.PreferenceCatalogue/1.0"

// Every preference of the settings object by name, for tools that load the
// plug-in without linking its code (reached through qobject_cast by its IID)
// and for the object's own change notification. Not part of the QML surface.
//
// A preference's name is its reader's name as QML calls it (a property or an
// invokable: "micVolume", "getJoystickPTSpeedRatio", "getStartupSetting").
// A preference that takes an argument ("host", "user", "model", "station")
// reads and writes one entry with it; without one, reads, resets and
// snapshots take its whole stored value. A preference that takes none refuses one.
//
// The last login's password is never handed out decrypted: reads and snapshots
// give the encrypted text the file holds, and describe leaves its fallback out.
class PreferenceCatalogue
{
public:
    virtual ~PreferenceCatalogue() = default;

    // Scalars first, then the structured preferences, in the catalogue's order.
    virtual QStringList preferenceNames() const = 0;

    // "name", "type", "access" ("read-write" or "read-only"), "group", "key",
    // "fallback" (the value that answers when nothing is stored), "layer" (which of
    // "settings file", "defaults file", "registry" or "built-in" answers now),
    // "signal" (empty when none) and "argument" (empty when none); of an enumeration also
    // "choices", its names with their numbers.
    // An empty map for an unknown name. Before the object is initialised it already tells a preference's kind
    // (type, access, signal, argument, choices; the layer is then built-in), so that a tool can check a
    // command line before the plug-in makes any file.
    virtual QVariantMap describePreference(const QString& name) const = 0;

    // What the preference's own reader answers; an invalid variant, with the reason
    // in *problem, for an unknown name or an argument it does not take.
    virtual QVariant readPreference(const QString& name, const QString& argument = QString(),
                                    QString* problem = nullptr) = 0;

    // What readPreference answers in a new process: the settings file as it is on disk, read afresh, without
    // the changes this object holds unwritten (a file that cannot be read answers as one that holds nothing).
    // For showing the value that is stored after a change that was not. Stores, syncs and signals nothing.
    virtual QVariant readStoredPreference(const QString& name, const QString& argument = QString(),
                                          QString* problem = nullptr) = 0;

    // Through the preference's own writer, so that its checks and signals apply.
    // False, with the reason in *problem, when the name is unknown, the preference
    // is read-only, the argument is missing or not taken, the value does not convert,
    // or the writer refused the change (see takeRefusedChange).
    virtual bool writePreference(const QString& name, const QVariant& value, const QString& argument = QString(),
                                 QString* problem = nullptr) = 0;

    // Removes the stored value (with an argument, that entry only) so that the lower
    // layers answer again, and emits the change signal when the answer changed.
    // False, with the reason in *problem, when there is no store, the name is
    // unknown, the preference is read-only, the argument is not taken or names no entry,
    // or the settings file did not take the removal (the value then stays removed for this object's life).
    virtual bool resetPreference(const QString& name, const QString& argument = QString(),
                                 QString* problem = nullptr) = 0;

    // Every preference's current value by name, read without storing, syncing,
    // warning or signalling: the whole stored value for those that take an argument.
    virtual QVariantMap preferenceSnapshot() const = 0;

    // From now on, readers that store the fallback they answer (the first read of noDataCoverDelay, say)
    // answer it without storing: for tools that only look, so that a look leaves the settings file as it was.
    virtual void answerWithoutStoring() = 0;

    // Why the latest change a writer did not store was refused (the value out of range or not storable, a key
    // that names no entry, a settings file that did not take it), and forgets it: empty when none was since
    // the last take. writePreference and resetPreference take it themselves, for their *problem.
    virtual QString takeRefusedChange() = 0;
    // Every preference the settings file holds, by name, as the file holds it: a scalar in its
    // preference's type, a structured preference whole, the password as its encrypted text.
    // Preferences whose readers never look at the file are left out.
    virtual QVariantMap storedPreferences() const = 0;

    // Stores DOCUMENT (as storedPreferences gives it, values in their JSON forms) in one update
    // under the settings file's update lock, then emits the change signal of every preference whose
    // answer changed. Every entry is checked first: on an unknown name, a value of the wrong type or
    // one that does not convert, nothing is stored and *problem names the entry.
    virtual bool applyPreferences(const QVariantMap& document, QString* problem) = 0;

    // Emits the preference's change signal; false when it has none.
    virtual bool emitPreferenceChanged(const QString& name) = 0;

    // The settings file the preferences are stored in; empty when the store is not a file.
    virtual QString settingsFileName() const = 0;
    // Empty when the last write reached the settings file whole, or had nothing to write;
    // else one line saying why not (the value then stays for this object's life only).
    virtual QString writeProblem() const = 0;
};

Q_DECLARE_INTERFACE(PreferenceCatalogue, PreferenceCatalogue_iid)
