// Lists kept as a whole in the settings file: suppressed alarms per station,
// the GPS devices shown on the map, and the local recording databases. Every
// change is one locked read-modify-write (ClientSettingsStore::update).

#include "ClientSettingsConstants.h"
#include "object/PluginClientSettings_Recipes.h"

#include <QFileInfo>
#include <QUrl>

namespace {

// The form of a database path used only to spot duplicates: a file URL's local path, else the absolute path.
QString normalisedLocalDBPath(const QString& localDBPath)
{
    const QUrl url(localDBPath, QUrl::TolerantMode);
    return url.isLocalFile() ? url.toLocalFile() : QFileInfo(localDBPath).absoluteFilePath();
}

// Through the string-list conversion, so that a hand-written single entry is kept as one.
QVariantList gpsListOf(const QVariant& stored) { return QVariant(stored.toStringList()).toList(); }

} // namespace

// Alarm notification suppression.

void PluginClientSettings::disableAlarmNotifications(const QString& stationId, const QStringList& alarmIdList)
{
    // The new ids are joined to the stored ones as a set: removeDuplicates keeps the first
    // occurrence, so ids already stored keep their places and new ones follow in the caller's
    // order.
    updateDisableAlarmNotifications(stationId, [&alarmIdList](QStringList& list) {
        list += alarmIdList;
        list.removeDuplicates();
    });
}

// The reverse of disableAlarmNotifications: removeAll also clears repeated entries, and an id that
// is not stored is passed over.
void PluginClientSettings::enableAlarmNotifications(const QString& stationId, const QStringList& alarmIdList)
{
    updateDisableAlarmNotifications(stationId, [&alarmIdList](QStringList& list) {
        for (const QString& alarmId : alarmIdList)
            list.removeAll(alarmId);
    });
}

// The station id is itself a key in the group, so it must pass isKeyInGroup before the store is
// touched. The lambdas below hold references to locals, so both have to run before update returns.
template <typename Change>
void PluginClientSettings::updateDisableAlarmNotifications(const QString& stationId, Change change)
{
    ISettings* store = storeOrWarn();
    if (!store || !isKeyInGroup(stationId, TraceLocation::here()))
        return;
    QStringList list;
    // The edited list is copied out for the property. The result is true even if the ids changed
    // nothing, unlike the GPS edits, which report whether they did anything.
    const auto edit = [&list, &change](QStringList& stored) {
        change(stored);
        list = stored;
        return true;
    };
    // A refused update leaves the property showing what the file holds.
    ClientSettingsStore::update(*store, kGroupDisableAlarmNotifications, stationId, &ClientSettingsStore::stringListOf,
                                edit, [this, &list](bool written) {
                                    if (updateStored(written))
                                        setDisableAlarmNotificationList(list);
                                });
}

// The answer comes through the property and its signal, not as a return value, so the property
// holds one station's list at a time: the last one loaded or changed.
void PluginClientSettings::getDisableAlarmNotificationList(const QString& stationId)
{
    ISettings* store = storeOrWarn();
    if (!store || !isKeyInGroup(stationId, TraceLocation::here()))
        return;
    // A station with nothing stored gives an empty list, which replaces the list of the station
    // shown before.
    setDisableAlarmNotificationList(
        ClientSettingsStore::read(*store, kGroupDisableAlarmNotifications, stationId).toStringList());
}

QStringList PluginClientSettings::disableAlarmNotificationList() const { return m_disableAlarmNotificationList; }

// The signal goes out even when the new list equals the old one.
void PluginClientSettings::setDisableAlarmNotificationList(const QStringList& list)
{
    m_disableAlarmNotificationList = list;
    emit disableAlarmNotificationListChanged();
}

// GPS display list.

QStringList PluginClientSettings::gpsDisplayList() const
{
    ISettings* store = storeOrWarn();
    if (!store)
        return QStringList();
    // Synced first, so that the list includes what other clients have written to the file since
    // the last read.
    store->sync();
    return ClientSettingsStore::read(*store, kGroupGPSDisplayList, kKeyGPS, QStringList()).toStringList();
}

void PluginClientSettings::addDisplayGPSes(const QStringList& gpsIds)
{
    updateGpsDisplayList([&gpsIds](QVariantList& list) {
        bool changed = false;
        for (const QString& gpsId : gpsIds) {
            // The check runs against the growing list, so a repeat within gpsIds is caught too:
            // [a] with b, b, a added becomes [a, b].
            if (!list.contains(gpsId)) {
                list.append(gpsId);
                changed = true;
            }
        }
        return changed;
    });
}

void PluginClientSettings::removeDisplayGPSes(const QStringList& gpsIds)
{
    updateGpsDisplayList([&gpsIds](QVariantList& list) {
        bool changed = false;
        // removeOne stands left of the || because it must run for each id. With changed first, the
        // removals would stop after the first hit.
        for (const QString& gpsId : gpsIds)
            changed = list.removeOne(gpsId) || changed;
        return changed;
    });
}

template <typename Change>
void PluginClientSettings::updateGpsDisplayList(Change change)
{
    ISettings* store = storeOrWarn();
    if (!store)
        return;
    // The change function's result says whether the list differs. The signal depends on
    // updateStored, so listeners are not told of an update that it does not confirm.
    ClientSettingsStore::update(*store, kGroupGPSDisplayList, kKeyGPS, &gpsListOf, change, [this](bool written) {
        if (updateStored(written))
            emit gpsDisplayListChanged();
    });
}

// Local database registry.

QStringList PluginClientSettings::localDBList() const
{
    ISettings* store = storeOrWarn();
    if (!store)
        return QStringList();
    store->sync();
    // The registry maps a path to its type number. The paths are the map's keys, so they come out
    // in sorted order, not in the order they were added.
    return ClientSettingsStore::read(*store, kGroupLocalDB, kKeyLocalDBPath).toMap().keys();
}

void PluginClientSettings::addLocalDB(const QString& localDBPath, ELocalDBType type)
{
    const auto add = [&localDBPath, type](QVariantMap& map) {
        if (map.contains(localDBPath) || map.contains(normalisedLocalDBPath(localDBPath)))
            return false;
        // The path is stored as the caller wrote it, not normalised, so removeLocalDB,
        // updateLocalDB and localDBType need that same spelling.
        map.insert(localDBPath, static_cast<int>(type));
        return true;
    };
    const auto respond = [this, &localDBPath](bool success) { emit addLocalDBResp(success, localDBPath); };
    updateLocalDBMap(add, respond);
}

void PluginClientSettings::addOneLifeLocalDB(const QString& localDBPath, ELocalDBType type)
{
    // Noted before the add, because addLocalDB emits its response and a handler may already look
    // for the path in this list.
    m_oneLifeLocalDBs.append(localDBPath);
    addLocalDB(localDBPath, type);
}

void PluginClientSettings::updateLocalDB(const QString& localDBPath, const QString& newPath, ELocalDBType type)
{
    const auto rename = [&localDBPath, &newPath, type](QVariantMap& map) {
        // A rename must not overwrite another database's entry. The same path given twice is
        // allowed and changes only the type.
        const bool ontoAnother = newPath != localDBPath && map.contains(newPath);
        if (!map.contains(localDBPath) || ontoAnother)
            return false;
        // Removal comes first: when newPath equals localDBPath, inserting first would let the
        // removal delete the new entry.
        map.remove(localDBPath);
        map.insert(newPath, static_cast<int>(type));
        return true;
    };
    const auto respond = [this, &localDBPath, &newPath](bool success) {
        emit updateLocalDBResp(success, localDBPath, newPath);
    };
    updateLocalDBMap(rename, respond);
}

void PluginClientSettings::removeLocalDB(const QString& localDBPath)
{
    const auto remove = [&localDBPath](QVariantMap& map) { return map.remove(localDBPath) > 0; };
    const auto respond = [this, &localDBPath](bool success) { emit removeLocalDBResp(success, localDBPath); };
    updateLocalDBMap(remove, respond);
}

template <typename Change, typename Respond>
void PluginClientSettings::updateLocalDBMap(Change change, Respond respond)
{
    // Callers wait for a response signal, so a missing store is answered with false here, where
    // update is never reached.
    ISettings* store = storeOrWarn();
    if (!store) {
        respond(false);
        return;
    }
    ClientSettingsStore::update(*store, kGroupLocalDB, kKeyLocalDBPath, &ClientSettingsStore::mapOf, change,
                                [this, &respond](bool written) {
                                    // The response to the caller goes out before the general list
                                    // signal, and the list signal only follows a success.
                                    const bool reached = updateStored(written);
                                    respond(reached);
                                    if (reached)
                                        emit localDBListChanged();
                                });
}

void PluginClientSettings::removeOneLifeLocalDB()
{
    // A copy: a response handler may register further one-life databases.
    const QStringList oneLifeLocalDBs = m_oneLifeLocalDBs;
    // Each path is its own update with its own response signal, so one failure does not stop the
    // rest.
    for (const QString& localDBPath : oneLifeLocalDBs)
        removeLocalDB(localDBPath);
}

int PluginClientSettings::localDBType(const QString& localDBPath) const
{
    ISettings* store = storeOrWarn();
    if (!store)
        return static_cast<int>(NVR_DISK);
    // A path that is not registered gives 0, the result of toInt on an invalid value. Only a
    // missing store is answered with NVR_DISK.
    return ClientSettingsStore::read(*store, kGroupLocalDB, kKeyLocalDBPath).toMap().value(localDBPath).toInt();
}

void PluginClientSettings::cleanLocalDBPath()
{
    // An invalid value reads back as an empty map, so localDBList then has no paths. Neither a
    // response nor the list signal is emitted here.
    ClientSettingsStore::write(*m_settings, kGroupLocalDB, kKeyLocalDBPath, QVariant());
    m_settings->sync();
}
