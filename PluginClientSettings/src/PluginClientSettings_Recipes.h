#pragma once

// The reader and writer recipes every preference is built from. Each names only
// its address (group, key), its fallback and its change signal; what happens to
// the store, in which order, lives here once.

#include "PluginClientSettings.h"
#include "StoreUpdateLock.h"
#include "VariantConversion.h"

namespace ClientSettingsStore {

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

// Sets one entry of a stored map (hosts, users, models), keeping the other entries, including those
// another client stored meanwhile: the update holds the file's lock and reads the latest map.
inline void updateMapEntry(ISettings& store, const QString& group, const QString& key, const QString& entry,
                           const QVariant& value)
{
    const StoreUpdateLock update(store);
    QVariantMap map = read(store, group, key).toMap();
    map.insert(entry, value);
    write(store, group, key, map);
    store.sync();
}

} // namespace ClientSettingsStore

template <typename T>
T PluginClientSettings::fromProvider(ProviderGetter<T> getter) const
{
    // Objects QML creates itself have no provider; they answer the type's empty value.
    return m_defaultSettings ? (m_defaultSettings.data()->*getter)() : T();
}

template <typename T>
T PluginClientSettings::guardedRead(const QString& group, const QString& key, T fallback, TraceLocation where) const
{
    return guardedReadOr<T>(group, key, [&fallback] { return fallback; }, where);
}

template <typename T>
T PluginClientSettings::guardedRead(const QString& group, const QString& key, ProviderGetter<T> fallback,
                                    TraceLocation where) const
{
    return guardedReadOr<T>(group, key, [this, fallback] { return fromProvider(fallback); }, where);
}

template <typename T, typename Fallback>
T PluginClientSettings::guardedReadOr(const QString& group, const QString& key, Fallback fallback,
                                      TraceLocation where) const
{
    ISettings* store = storeOrWarn(where);
    if (!store)
        return fallback();
    const QVariant stored = ClientSettingsStore::read(*store, group, key);
    return stored.isValid() ? fromVariant<T>(stored) : fallback();
}

template <typename T>
T PluginClientSettings::defaultingRead(const QString& group, const QString& key, T fallback,
                                       TraceLocation where) const
{
    ISettings* store = storeOrWarn(where);
    if (!store)
        return fallback;
    return fromVariant<T>(ClientSettingsStore::read(*store, group, key, QVariant::fromValue(fallback)));
}

template <typename T>
T PluginClientSettings::rereadingRead(const QString& group, const QString& key, T fallback,
                                      TraceLocation where) const
{
    // Picks up what another client wrote to the file since our last sync.
    if (m_settings)
        m_settings->sync();
    return defaultingRead<T>(group, key, fallback, where);
}

template <typename T>
T PluginClientSettings::writeBackRead(const QString& key, T fallback, TraceLocation where) const
{
    if (!storeOrWarn(where))
        return fallback;
    return fromVariant<T>(getValueOrSetDefault(key, QVariant::fromValue(fallback)));
}

template <typename T>
T PluginClientSettings::presenceRead(const QString& key, T fallback, TraceLocation where) const
{
    ISettings* store = storeOrWarn(where);
    if (!store || !store->contains(key))
        return fallback;
    return fromVariant<T>(store->value(key));
}

template <typename T>
bool PluginClientSettings::guardedStore(const QString& group, const QString& key, const T& value, const T& current,
                                        TraceLocation where)
{
    if (value == current)
        return false;
    ISettings* store = storeOrWarn(where);
    if (!store)
        return false;
    ClientSettingsStore::write(*store, group, key, QVariant::fromValue(value));
    store->sync();
    return true;
}

template <typename T>
void PluginClientSettings::guardedWrite(const QString& group, const QString& key, const T& value, const T& current,
                                        ChangeSignal changed, TraceLocation where)
{
    if (guardedStore(group, key, value, current, where))
        emitIfAny(changed);
}

template <typename T>
void PluginClientSettings::plainWrite(const QString& key, const T& value, const T& current, ChangeSignal changed,
                                      TraceLocation where)
{
    guardedWrite(QString(), key, value, current, changed, where);
}

template <typename T>
void PluginClientSettings::unconditionalWrite(const QString& key, const T& value, ChangeSignal changed,
                                              TraceLocation where)
{
    ISettings* store = storeOrWarn(where);
    if (!store)
        return;
    store->setValue(key, QVariant::fromValue(value));
    store->sync();
    emitIfAny(changed);
}
