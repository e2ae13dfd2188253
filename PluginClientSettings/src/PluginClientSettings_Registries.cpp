// Lists kept as a whole in the settings file: suppressed alarms per station,
// the GPS devices shown on the map, and the local recording databases.

#include "ClientSettingsConstants.h"
#include "PluginClientSettings_Recipes.h"
#include "StoreUpdateLock.h"

#include <QFileInfo>
#include <QUrl>

using Self = PluginClientSettings;

namespace {

// The form of a database path used only to spot duplicates: a file URL's local path, else the absolute path.
QString normalisedLocalDBPath(const QString& localDBPath)
{
    const QUrl url(localDBPath, QUrl::TolerantMode);
    return url.isLocalFile() ? url.toLocalFile() : QFileInfo(localDBPath).absoluteFilePath();
}

} // namespace

// Alarm notification suppression.

QStringList Self::readDisableAlarmNotifications(ISettings& store, const QString& stationId) const
{
    // Each station has its own key in the group. A station with nothing stored gives an empty
    // list, and a lone string is read as a list of one.
    return ClientSettingsStore::read(store, kGroupDisableAlarmNotifications, stationId).toStringList();
}

// Replaces the station's whole list, so the caller must hold a StoreUpdateLock from before its
// read until this returns. The list in memory then becomes this station's, whichever station it
// showed before.
void Self::storeDisableAlarmNotifications(ISettings& store, const QString& stationId, const QStringList& list)
{
    ClientSettingsStore::write(store, kGroupDisableAlarmNotifications, stationId, list);
    store.sync();
    setDisableAlarmNotificationList(list);
}

void Self::disableAlarmNotifications(const QString& stationId, const QStringList& alarmIdList)
{
    ISettings* store = storeOrWarn();
    if (!store)
        return;
    // Taken before the read, because its constructor also syncs the store: the list below then
    // starts from what other clients last wrote.
    const StoreUpdateLock update(*store);
    QStringList list = readDisableAlarmNotifications(*store, stationId) + alarmIdList;
    // Keeps the first of equal ids, so stored a, b plus new b, c becomes a, b, c.
    list.removeDuplicates();
    storeDisableAlarmNotifications(*store, stationId, list);
}

void Self::enableAlarmNotifications(const QString& stationId, const QStringList& alarmIdList)
{
    ISettings* store = storeOrWarn();
    if (!store)
        return;
    const StoreUpdateLock update(*store);
    QStringList list = readDisableAlarmNotifications(*store, stationId);
    // Ids that are not in the list are passed over; the list is stored and announced even when
    // nothing was removed.
    for (const QString& alarmId : alarmIdList)
        list.removeAll(alarmId);
    storeDisableAlarmNotifications(*store, stationId, list);
}

// Returns nothing itself: the station's list goes into the member that
// disableAlarmNotificationList() answers from, and the change signal tells when to read it.
void Self::getDisableAlarmNotificationList(const QString& stationId)
{
    ISettings* store = storeOrWarn();
    if (!store)
        return;
    setDisableAlarmNotificationList(readDisableAlarmNotifications(*store, stationId));
}

QStringList Self::disableAlarmNotificationList() const { return m_disableAlarmNotificationList; }

void Self::setDisableAlarmNotificationList(const QStringList& list)
{
    m_disableAlarmNotificationList = list;
    emit disableAlarmNotificationListChanged();
}

// GPS display list.

QStringList Self::readGpsDisplayList(ISettings& store) const
{
    // Through the string-list conversion, so that a hand-written single entry is kept as one.
    return ClientSettingsStore::read(store, kGroupGPSDisplayList, kKeyGPS, QStringList()).toStringList();
}

// Expects the caller to hold the update lock, and emits the change signal itself, so callers come
// here only when the list really changed.
void Self::storeGpsDisplayList(ISettings& store, const QVariantList& list)
{
    ClientSettingsStore::write(store, kGroupGPSDisplayList, kKeyGPS, list);
    store.sync();
    emit gpsDisplayListChanged();
}

QStringList Self::gpsDisplayList() const
{
    ISettings* store = storeOrWarn();
    if (!store)
        return QStringList();
    // Brings in what other clients stored before the list is read.
    store->sync();
    return readGpsDisplayList(*store);
}

void Self::addDisplayGPSes(const QStringList& gpsIds)
{
    ISettings* store = storeOrWarn();
    if (!store)
        return;
    const StoreUpdateLock update(*store);
    // Converted to a list of QVariant, the form storeGpsDisplayList() takes.
    QVariantList list = QVariant(readGpsDisplayList(*store)).toList();
    bool changed = false;
    for (const QString& gpsId : gpsIds) {
        // Checked against the growing list, so an id given twice in gpsIds is added once.
        if (!list.contains(gpsId)) {
            list.append(gpsId);
            changed = true;
        }
    }
    if (changed)
        storeGpsDisplayList(*store, list);
}

void Self::removeDisplayGPSes(const QStringList& gpsIds)
{
    ISettings* store = storeOrWarn();
    if (!store)
        return;
    const StoreUpdateLock update(*store);
    QVariantList list = QVariant(readGpsDisplayList(*store)).toList();
    bool changed = false;
    // The removal stands left of the || on purpose: the other way round, the first success would
    // short-circuit the later removals.
    for (const QString& gpsId : gpsIds)
        changed = list.removeOne(gpsId) || changed;
    if (changed)
        storeGpsDisplayList(*store, list);
}

// Local database registry.

QVariantMap Self::readLocalDBMap(ISettings& store) const
{
    // The map goes from database path to type number; a missing or invalid value gives an empty
    // map.
    return ClientSettingsStore::read(store, kGroupLocalDB, kKeyLocalDBPath).toMap();
}

// Writes the whole map back under the caller's update lock. It emits nothing, as each caller has
// its own response signal to send first.
void Self::storeLocalDBMap(ISettings& store, const QVariantMap& map)
{
    ClientSettingsStore::write(store, kGroupLocalDB, kKeyLocalDBPath, map);
    store.sync();
}

QStringList Self::localDBList() const
{
    ISettings* store = storeOrWarn();
    if (!store)
        return QStringList();
    store->sync();
    // The keys of a QVariantMap come sorted by path, not in the order the databases were added.
    return readLocalDBMap(*store).keys();
}

void Self::addLocalDB(const QString& localDBPath, ELocalDBType type)
{
    ISettings* store = storeOrWarn();
    if (!store) {
        emit addLocalDBResp(false, localDBPath);
        return;
    }
    const StoreUpdateLock update(*store);
    QVariantMap map = readLocalDBMap(*store);
    if (map.contains(localDBPath) || map.contains(normalisedLocalDBPath(localDBPath))) {
        emit addLocalDBResp(false, localDBPath);
        return;
    }
    // The key keeps the caller's spelling, which later updates, removals and type lookups must
    // match exactly. The type is kept as an int, as localDBType() reads it back.
    map.insert(localDBPath, static_cast<int>(type));
    storeLocalDBMap(*store, map);
    // The response precedes the list change, and both are emitted with the update lock object
    // still in scope, so directly connected handlers run before it is released.
    emit addLocalDBResp(true, localDBPath);
    emit localDBListChanged();
}

void Self::addOneLifeLocalDB(const QString& localDBPath, ELocalDBType type)
{
    m_oneLifeLocalDBs.append(localDBPath);
    addLocalDB(localDBPath, type);
}

void Self::updateLocalDB(const QString& localDBPath, const QString& newPath, ELocalDBType type)
{
    ISettings* store = storeOrWarn();
    if (!store) {
        emit updateLocalDBResp(false, localDBPath, newPath);
        return;
    }
    const StoreUpdateLock update(*store);
    QVariantMap map = readLocalDBMap(*store);
    // An unchanged path is allowed, which lets a call change only the type. Moving onto another
    // registered path is refused, since the insert below would overwrite that entry's type.
    const bool ontoAnother = newPath != localDBPath && map.contains(newPath);
    if (!map.contains(localDBPath) || ontoAnother) {
        emit updateLocalDBResp(false, localDBPath, newPath);
        return;
    }
    map.remove(localDBPath);
    map.insert(newPath, static_cast<int>(type));
    storeLocalDBMap(*store, map);
    emit updateLocalDBResp(true, localDBPath, newPath);
    emit localDBListChanged();
}

void Self::removeLocalDB(const QString& localDBPath)
{
    ISettings* store = storeOrWarn();
    if (!store) {
        emit removeLocalDBResp(false, localDBPath);
        return;
    }
    const StoreUpdateLock update(*store);
    QVariantMap map = readLocalDBMap(*store);
    // QMap's remove() returns how many entries went, so 0 means the path was not registered and
    // nothing needs storing.
    if (map.remove(localDBPath) == 0) {
        emit removeLocalDBResp(false, localDBPath);
        return;
    }
    storeLocalDBMap(*store, map);
    emit removeLocalDBResp(true, localDBPath);
    emit localDBListChanged();
}

// Each path goes through removeLocalDB(), so each one sends its own response and takes its own
// update lock.
void Self::removeOneLifeLocalDB()
{
    // A copy: a response handler may register further one-life databases.
    const QStringList oneLifeLocalDBs = m_oneLifeLocalDBs;
    for (const QString& localDBPath : oneLifeLocalDBs)
        removeLocalDB(localDBPath);
}

int Self::localDBType(const QString& localDBPath) const
{
    ISettings* store = storeOrWarn();
    // A path that is not registered gives 0, the toInt() of an invalid value; NVR_DISK is the
    // answer only without a store.
    return store ? readLocalDBMap(*store).value(localDBPath).toInt() : static_cast<int>(NVR_DISK);
}

void Self::cleanLocalDBPath()
{
    // The invalid value replaces the whole map, so readLocalDBMap() gives an empty one afterwards.
    ClientSettingsStore::write(*m_settings, kGroupLocalDB, kKeyLocalDBPath, QVariant());
    m_settings->sync();
}
