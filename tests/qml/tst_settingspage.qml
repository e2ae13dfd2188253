import QtQuick 2.15
import QtTest 1.15

TestCase {
    id: testCase
    name: "SettingsPage"
    width: 1200
    height: 900
    when: windowShown
    visible: true

    function findByName(item, name) {
        if (item.objectName === name)
            return item
        var children = item.children
        for (var i = 0; i < children.length; ++i) {
            var found = findByName(children[i], name)
            if (found)
                return found
        }
        if (item.contentItem && item.contentItem !== item) {
            return findByName(item.contentItem, name)
        }
        return null
    }

    function test_controlsFollowAndChangeTheSettings() {
        var component = Qt.createComponent(settingsPageUrl)
        compare(component.status, Component.Ready, component.errorString())
        var page = component.createObject(testCase, { width: 1200, height: 900 })
        verify(page)
        var showCamName = findByName(page, "showCamName")
        verify(showCamName)
        compare(showCamName.checked, clientSettings.showCamName)

        waitForRendering(page)
        var before = clientSettings.showCamName
        mouseClick(showCamName)
        compare(clientSettings.showCamName, !before)
        compare(String(settingsFiles.storedValue("showCamName")), String(!before))

        clientSettings.showCamName = before
        compare(showCamName.checked, before)

        var password = findByName(page, "lastLoginPass")
        verify(password)
        compare(password.echoMode, TextInput.Password)
        page.destroy()
    }
}
