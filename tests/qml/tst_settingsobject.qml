import QtQuick 2.15
import QtTest 1.15
import com.norvane.pluginclientsettings 1.0

TestCase {
    name: "SettingsObject"

    SignalSpy { id: lumenvaultSpy; target: clientSettings; signalName: "showLumenvaultSearchChartChanged" }

    property var responses: []
    Connections {
        target: clientSettings
        // The handlers use the signals' own argument names, as the client's pages do.
        function onAddLocalDBResp(success, localDBPath) { responses.push("add " + success + " " + localDBPath) }
        function onRemoveLocalDBResp(success, localDBPath) { responses.push("remove " + success + " " + localDBPath) }
        function onUpdateLocalDBResp(success, oldLocalDBPath, newLocalDBPath) {
            responses.push("update " + success + " " + oldLocalDBPath + " " + newLocalDBPath)
        }
    }
    QtObject {
        id: namedArguments
        property string seen
    }
    Connections {
        target: clientSettings
        ignoreUnknownSignals: true
        onAddLocalDBResp: namedArguments.seen = localDBPath + (success ? " ok" : " refused")
    }

    function test_enumerationsByName() {
        compare(PluginClientSettings.NVR_DISK, 0)
        compare(PluginClientSettings.NVR_BACKUP, 1)
        compare(PluginClientSettings.ALARM_SEARCH_LIST_MODE, 0)
        compare(PluginClientSettings.ALARM_SEARCH_THUMBNAIL_MODE, 1)
    }

    function test_addLocalDBDefaultsToDisk() {
        responses = []
        clientSettings.addLocalDB("/qml/disk")
        clientSettings.addLocalDB("/qml/backup", PluginClientSettings.NVR_BACKUP)
        compare(clientSettings.localDBType("/qml/disk"), PluginClientSettings.NVR_DISK)
        compare(clientSettings.localDBType("/qml/backup"), PluginClientSettings.NVR_BACKUP)
        clientSettings.addLocalDB("/qml/disk")
        compare(namedArguments.seen, "/qml/disk refused")
        clientSettings.updateLocalDB("/qml/disk", "/qml/moved", PluginClientSettings.NVR_BACKUP)
        clientSettings.removeLocalDB("/qml/moved")
        compare(responses, ["add true /qml/disk", "add true /qml/backup", "add false /qml/disk",
                            "update true /qml/disk /qml/moved", "remove true /qml/moved"])
    }

    function test_draggerWithoutArgument() {
        compare(clientSettings.emapDraggerPosition(), 0)
        compare(clientSettings.emapDraggerPosition(0.3), 0.3)
        compare(clientSettings.webPageDraggerPosition(), 0)
    }

    function test_minutesThroughTheIntProperty() {
        clientSettings.autoStartShowAlarmNotificationMins = -1
        compare(String(settingsFiles.storedValue("AutoStartShowAlarmNotificationMins")), "-1")
        clientSettings.setAutoStartShowAlarmNotificationMins(4294967297)
        compare(String(settingsFiles.storedValue("AutoStartShowAlarmNotificationMins")), "4294967297")
        compare(clientSettings.autoStartShowAlarmNotificationMins, 1)
    }

    function test_serverListIsConstantForBindings() {
        var bound = Qt.createQmlObject("import QtQml 2.15; QtObject { property int servers: clientSettings.serverList.length }", this)
        compare(bound.servers, 0)
        settingsFiles.storeBehindItsBack("ServerList/main", "10.0.0.9:3443")
        clientSettings.gpsDisplayList   // its leading sync loads what the other writer stored
        compare(clientSettings.getServerList(), ["10.0.0.9:3443"])
        compare(bound.servers, 0)
        bound.destroy()
    }

    function test_lumenvaultChartSignal() {
        lumenvaultSpy.clear()
        clientSettings.setLumenvaultSearchChartVisibility(true)
        compare(lumenvaultSpy.count, 1)
        compare(clientSettings.lumenvaultSearchChartVisibility(), true)
    }

    function test_scriptValuesBecomeMapsAndLists() {
        clientSettings.setBookmarkSetting({ cameras: [1, 2], title: "lobby" })
        var bookmark = clientSettings.getBookmarkSetting()
        compare(bookmark.title, "lobby")
        compare(bookmark.cameras.length, 2)
        clientSettings.setStartupSetting("10.1.1.1", [ "first", { second: true } ])
        compare(clientSettings.getStartupSetting("10.1.1.1")[1].second, true)
    }

    function test_wrongTypesUseQmlConversion() {
        clientSettings.micVolume = 40
        clientSettings.micVolume = "55"
        compare(clientSettings.micVolume, 55)
        var failed = false
        try {
            clientSettings.viewCellDisplayOptions = 5
        } catch (e) {
            failed = true
        }
        verify(clientSettings.viewCellDisplayOptions.displayOptions !== undefined)
        clientSettings.showCamName = "yes"
        compare(clientSettings.showCamName, true)
    }

    Component {
        id: bareObject
        PluginClientSettings {}
    }

    function test_objectWithoutStoreFallsBack() {
        var bare = bareObject.createObject(this)
        compare(bare.showEmapTree, true)
        compare(bare.showCamName, true)
        compare(bare.localDBList, [])
        bare.micVolume = 10
        compare(bare.micVolume, 0)
        bare.destroy()
    }
}
