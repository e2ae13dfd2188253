#pragma once

// The reader and writer recipes every preference is built from. A preference
// names only its row (ScalarPreference); what happens to the store, in which
// order, lives here once.

#include "object/PluginClientSettings.h"
#include "object/ScalarPreference.h"
#include "store/StoreUpdateLock.h"
#include "store/VariantConversion.h"

namespace ClientSettingsStore {

// The group of a row; the empty name stands for the top level of the file.
inline const QString& groupOf(const QString* group)
{
    static const QString topLevel;
    return group ? *group : topLevel;
}

// Reads one key inside its group (none when the group is empty), closing the group before the caller looks at it.
inline QVariant read(ISettings& store, const QString& group, const QString& key,
                     const QVariant& defaultValue = QVariant())
{
    if (!group.isEmpty())
        store.beginGroup(group);
    const QVariant value = store.value(key, defaultValue);
    if (!group.isEmpty())
        store.endGroup();
    return value;
}

inline void write(ISettings& store, const QString& group, const QString& key, const QVariant& value)
{
    if (!group.isEmpty())
        store.beginGroup(group);
    store.setValue(key, value);
    if (!group.isEmpty())
        store.endGroup();
}

// Removes one key inside its group; an empty key inside a group removes the whole group.
inline void remove(ISettings& store, const QString& group, const QString& key)
{
    if (!group.isEmpty())
        store.beginGroup(group);
    store.remove(key);
    if (!group.isEmpty())
        store.endGroup();
}

// Removes one whole stored value (an empty key inside a group: the whole group) under the file's update lock, so
// that an update another client has under way cannot write back afterwards what it read before.
inline void removeWhole(ISettings& store, const QString& group, const QString& key)
{
    const StoreUpdateLock lock(store);
    if (!lock.held())
        return;
    remove(store, group, key);
    store.sync();
}

// Read-modify-write of one whole stored value (a map of hosts, a list of devices), holding the file's update
// lock so that no entry another client stored meanwhile is lost: the lock syncs, then the latest value is read,
// converted and handed to change, which edits it and answers whether to write it back; if so it is written and
// synced. underLock runs last, still under the lock, with whether the value was written: writers whose signals
// belong inside the update announce there, the others after update returns.
template <typename Value, typename Change, typename UnderLock>
bool update(ISettings& store, const QString& group, const QString& key, Value (*convert)(const QVariant&),
            Change change, UnderLock underLock)
{
    const StoreUpdateLock lock(store);
    if (!lock.held()) {
        underLock(false);
        return false;
    }
    Value value = convert(read(store, group, key));
    bool written = change(value);
    if (written) {
        write(store, group, key, value);
        store.sync();
        written = store.writeProblem().isEmpty();
    }
    underLock(written);
    return written;
}

inline QVariantMap mapOf(const QVariant& stored) { return stored.toMap(); }
inline QStringList stringListOf(const QVariant& stored) { return stored.toStringList(); }

// Sets one entry of a stored map (hosts, users, models), keeping the other entries; false when the update is
// refused and nothing is written.
inline bool updateMapEntry(ISettings& store, const QString& group, const QString& key, const QString& entry,
                           const QVariant& value)
{
    const auto insert = [&entry, &value](QVariantMap& map) {
        map.insert(entry, value);
        return true;
    };
    return update(store, group, key, &mapOf, insert, [](bool) {});
}

} // namespace ClientSettingsStore

template <typename T>
T PluginClientSettings::fromProvider(ProviderGetter<T> getter) const
{
    // Objects QML creates itself have no provider; they answer the type's empty value.
    return m_defaultSettings ? (m_defaultSettings.data()->*getter)() : T();
}

// The recipes are inlined into each reader and writer, where the row is a constant, so that the branches on
// its recipe fold away and a row-driven reader costs what a hand-written one does.
template <typename T>
Q_ALWAYS_INLINE T PluginClientSettings::fallbackOf(const ScalarPreference<T>& row) const
{
    if (row.provider)
        return fromProvider(row.provider);
    if constexpr (std::is_arithmetic<T>::value)
        return row.literal;
    else
        return T();
}

template <typename T>
Q_ALWAYS_INLINE T PluginClientSettings::read(const ScalarPreference<T>& row, TraceLocation where) const
{
    return answer(
        row, [this, &row] { return fallbackOf(row); }, ReadEffects::Allowed, where);
}

template <typename T>
T PluginClientSettings::read(const ScalarPreference<T>& row, T fallback, TraceLocation where) const
{
    return answer(
        row, [fallback] { return fallback; }, ReadEffects::Allowed, where);
}

template <typename T>
T PluginClientSettings::peek(const ScalarPreference<T>& row) const
{
    return answer(
        row, [this, &row] { return fallbackOf(row); }, ReadEffects::None, TraceLocation::here());
}

template <typename T, typename Fallback>
Q_ALWAYS_INLINE T PluginClientSettings::answer(const ScalarPreference<T>& row, Fallback fallback, ReadEffects effects,
                                               TraceLocation where) const
{
    if (row.reader == ReadRecipe::PassThrough)
        return fallback();
    const bool withEffects = effects == ReadEffects::Allowed;
    // Picks up what another client wrote to the file since our last sync.
    if (row.reader == ReadRecipe::Rereading && withEffects && m_settings)
        m_settings->sync();
    ISettings* store = withEffects ? storeOrWarn(where) : m_settings.data();
    if (!store)
        return fallback();
    const QString& group = ClientSettingsStore::groupOf(row.group);
    switch (row.reader) {
    case ReadRecipe::Guarded: {
        const QVariant value = ClientSettingsStore::read(*store, group, *row.key);
        if (!value.isValid())
            return fallback();
        const T converted = fromVariant<T>(value);
        return !row.accepts || row.accepts(converted) ? converted : fallback();
    }
    case ReadRecipe::WriteBack:
        if (withEffects && m_storesFallbacks)
            return fromVariant<T>(getValueOrSetDefault(*row.key, QVariant::fromValue(fallback())));
        [[fallthrough]];
    case ReadRecipe::Presence: return store->contains(*row.key) ? fromVariant<T>(store->value(*row.key)) : fallback();
    default: return fromVariant<T>(ClientSettingsStore::read(*store, group, *row.key, QVariant::fromValue(fallback())));
    }
}

template <typename T>
QVariant PluginClientSettings::stored(const ScalarPreference<T>& row, TraceLocation where) const
{
    ISettings* store = storeOrWarn(where);
    return store ? ClientSettingsStore::read(*store, ClientSettingsStore::groupOf(row.group), *row.key) : QVariant();
}

template <typename T>
Q_ALWAYS_INLINE bool PluginClientSettings::storeIfChanged(const ScalarPreference<T>& row, const T& value,
                                                          TraceLocation where)
{
    // A value the reader would not answer is refused: stored, it would read back as the fallback.
    if (row.accepts && !row.accepts(value))
        return refuseChange(QStringLiteral("the value %1 is out of range").arg(QVariant::fromValue(value).toString()),
                            where);
    if (row.writer == WriteRecipe::Compared && value == read(row, where))
        return false;
    return storeValue(row, QVariant::fromValue(value), where);
}

template <typename T>
bool PluginClientSettings::storeValue(const ScalarPreference<T>& row, const QVariant& value, TraceLocation where)
{
    ISettings* store = storeOrWarn(where);
    if (!store)
        return false;
    ClientSettingsStore::write(*store, ClientSettingsStore::groupOf(row.group), *row.key, value);
    store->sync();
    return syncReachedFile(where);
}

template <typename T>
Q_ALWAYS_INLINE void PluginClientSettings::write(const ScalarPreference<T>& row, const T& value, TraceLocation where)
{
    if (storeIfChanged(row, value, where))
        emitIfAny(row.changed);
}
