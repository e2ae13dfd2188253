import QtQuick 2.15
import QtQuick.Window 2.15
import QtTest 1.15
import com.norvane.pluginclientsettings 1.0

TestCase {
    id: testCase
    name: "SettingsPage"
    width: 1280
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

    function createPage(width) {
        var component = Qt.createComponent(settingsPageUrl)
        compare(component.status, Component.Ready, component.errorString())
        var page = component.createObject(testCase, { width: width, height: 900 })
        verify(page)
        return page
    }

    // Every item below ITEM that has both properties, visible or not.
    function itemsWith(item, first, second, found) {
        if (item[first] !== undefined && item[second] !== undefined)
            found.push(item)
        for (var i = 0; i < item.children.length; ++i)
            itemsWith(item.children[i], first, second, found)
        if (item.contentItem && item.contentItem !== item)
            itemsWith(item.contentItem, first, second, found)
        return found
    }

    function test_controlsFollowAndChangeTheSettings() {
        var page = createPage(1200)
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
        compare(password.control.echoMode, TextInput.Password)
        page.destroy()
    }

    // Makes the next writes fail as FAILURE says, or, with FAILING false, lets them through again.
    function failWrites(failure, failing) {
        if (failure === "full disk")
            settingsFiles.fillDisk(failing)
        else if (failure === "folder")
            verify(settingsFiles.blockSettingsFolder(failing))
        else
            verify(settingsFiles.holdUpdateLock(failing))
    }
    // Edits ROW, a setting row of KIND, as its user would (through the controls' own functions, which keep their
    // bindings, as input does), and answers what its control then shows.
    function editRow(kind, row) {
        if (kind === "number") {
            row.control.increase()
            row.control.valueModified()
        } else if (kind === "choice") {
            row.control.incrementCurrentIndex()
            row.control.activated(row.control.currentIndex)
        } else if (kind === "text") {
            row.control.insert(0, "edited")
            row.control.editingFinished()
        } else {
            row.toggle()
            row.toggled()
        }
        return shownBy(kind, row)
    }
    function shownBy(kind, row) {
        return kind === "number" ? row.control.value
             : kind === "choice" ? row.control.model[row.control.currentIndex].value
             : kind === "text" ? row.control.text
             : row.checked
    }

    // BEFORE is stored first, under KEY. Where the file cannot be read while writes fail, BEFORE is the fallback:
    // that is then what a new process reads.
    function test_editThatIsNotStoredIsMarked_data() {
        var box = { kind: "box", name: "showCamName", key: "showCamName" }
        var number = { kind: "number", name: "fisheyeQuickMoveDelta", key: "fisheyeQuickMoveDelta" }
        var choice = { kind: "choice", name: "snapshotFormat", key: "SnapshotFormat" }
        var text = { kind: "text", name: "cameraImageSource", key: "CameraImageSource" }
        // The file holds the password encrypted.
        var password = { kind: "text", name: "lastLoginPass", key: "" }
        var rows = [
            [ "check box, full disk", box, false, "full disk", "cannot be written" ],
            [ "check box, a file in the folder's place", box, true, "folder", "cannot be written" ],
            [ "check box, another client's lock", box, false, "lock", "lock" ],
            [ "number field, full disk", number, 3, "full disk", "cannot be written" ],
            [ "number field, a file in the folder's place", number, 0, "folder", "cannot be written" ],
            [ "choice, full disk", choice, "PNG", "full disk", "cannot be written" ],
            [ "text field, full disk", text, "/images", "full disk", "cannot be written" ],
            [ "password field, full disk", password, "secret", "full disk", "cannot be written" ],
            [ "password field, another client's lock", password, "secret", "lock", "lock" ],
        ]
        return rows.map(function(row) {
            return { tag: row[0], kind: row[1].kind, name: row[1].name, key: row[1].key, before: row[2],
                     failure: row[3], reason: row[4] }
        })
    }

    // The mark names the reason and the control shows what is stored, not the edit; an edit that is stored
    // shows, without the mark.
    function test_editThatIsNotStoredIsMarked(data) {
        clientSettings[data.name] = data.before
        var page = createPage(1200)
        var row = findByName(page, data.name)
        var mark = findByName(page, "unstoredMark")
        verify(row)
        verify(mark)
        waitForRendering(page)
        verify(!mark.visible)

        failWrites(data.failure, true)
        var edit = editRow(data.kind, row)
        verify(edit !== data.before)
        tryVerify(function() { return mark.visible })
        failWrites(data.failure, false)
        verify(mark.text.indexOf("Not stored: ") === 0 && mark.text.indexOf(data.reason) > 0, mark.text)
        compare(shownBy(data.kind, row), data.before)
        if (data.key !== "")
            compare(String(settingsFiles.storedValue(data.key)), String(data.before))

        compare(editRow(data.kind, row), edit)
        tryVerify(function() { return !mark.visible })
        compare(shownBy(data.kind, row), edit)
        compare(clientSettings[data.name], edit)
        clientSettings[data.name] = data.before
        compare(shownBy(data.kind, row), data.before)
        page.destroy()
    }

    // An entry of the display map is written as the whole map: its row shows the entry the file holds.
    function test_displayOptionThatIsNotStoredShowsTheStoredEntry() {
        var page = createPage(1280)
        var mark = findByName(page, "unstoredMark")
        waitForRendering(page)
        var fitRatio = findByName(page, "viewCellDisplayOptions.fitRatio").item
        var before = fitRatio.checked

        settingsFiles.fillDisk(true)
        fitRatio.toggle()
        fitRatio.toggled()
        tryVerify(function() { return mark.visible })
        settingsFiles.fillDisk(false)
        compare(findByName(page, "viewCellDisplayOptions.fitRatio").item.checked, before)
        compare(clientSettings.viewCellDisplayOptions.fitRatio, !before)

        var options = clientSettings.viewCellDisplayOptions
        options.fitRatio = before
        clientSettings.viewCellDisplayOptions = options
        compare(findByName(page, "viewCellDisplayOptions.fitRatio").item.checked, before)
        page.destroy()
    }

    function test_valuesBeyondWhatTheControlsOffer_data() {
        return [
            { tag: "largest whole number", name: "fisheyeQuickMoveDelta", value: 2147483647, shown: "2147483647" },
            { tag: "smallest whole number", name: "noDataCoverDelay", value: -2147483648, shown: "-2147483648" },
            { tag: "minutes", name: "exportAfterAlarmMinutes", value: 1000001, shown: "1000001" },
            { tag: "known format", name: "snapshotFormat", value: "PNG", shown: "PNG (lossless picture)" },
            { tag: "unknown format", name: "snapshotFormat", value: "TIFF", shown: "\"TIFF\" (unknown)" },
            { tag: "unknown language", name: "language", value: 7, shown: "7 (unknown)" },
            { tag: "volume over the slider", name: "micVolume", value: 150, shown: "150 (over 100)" },
            { tag: "volume under the slider", name: "viewCellOutputVolume", value: -5, shown: "-5 (under 0)" },
            { tag: "volume on the slider", name: "micVolume", value: 40, shown: "40" },
        ]
    }

    function test_valuesBeyondWhatTheControlsOffer(data) {
        var page = createPage(1280)
        var before = clientSettings[data.name]
        clientSettings[data.name] = data.value
        var setting = findByName(page, data.name)
        verify(setting, data.name)
        var control = setting.control
        if (control.displayText !== undefined && control.currentText === undefined)
            compare(control.displayText, data.shown)
        else if (control.currentText !== undefined)
            compare(control.currentText, data.shown)
        if (setting.shown !== undefined)
            compare(setting.shown.text, data.shown)
        if (control.value !== undefined && typeof data.value === "number" && setting.shown === undefined)
            compare(control.value, data.value)
        clientSettings[data.name] = before
        page.destroy()
    }

    function test_minutesBeyondTheIntProperty() {
        clientSettings.setAutoStartShowAlarmNotificationMins(60)
        var page = createPage(1280)
        var setting = findByName(page, "autoStartShowAlarmNotificationMins")
        verify(!setting.beside.visible)
        clientSettings.setAutoStartShowAlarmNotificationMins(4294967297)
        compare(setting.control.value, 1)
        verify(setting.beside.visible)
        compare(setting.beside.text, "stored: 4294967297")
        clientSettings.setAutoStartShowAlarmNotificationMins(60)
        verify(!setting.beside.visible)
        page.destroy()
    }

    function test_unknownAlarmSearchModeShowsAsSuch() {
        // The writer takes only the enumeration's values; another client may have stored any number.
        settingsFiles.storeBehindItsBack("AlarmSearchDisplayMode", 5)
        clientSettings.gpsDisplayList   // its leading sync loads what the other writer stored
        var page = createPage(1280)
        compare(findByName(page, "alarmSearchDisplayMode").control.currentText, "5 (unknown)")
        clientSettings.setAlarmSearchDisplayMode(PluginClientSettings.ALARM_SEARCH_LIST_MODE)
        page.destroy()
    }

    function test_wrongShapedDisplayOptionsShowAsSuch() {
        var page = createPage(1280)
        var before = clientSettings.viewCellDisplayOptions
        clientSettings.viewCellDisplayOptions = { fitRatio: "yes", displayOptions: "flat", showExternalDataOverlayTimeout: 2.5,
                                                  showVCARules: false, extra: [1, 2] }
        compare(findByName(page, "viewCellDisplayOptions.fitRatio").item.control.text, "\"yes\" (expected true or false)")
        compare(findByName(page, "viewCellDisplayOptions.showExternalDataOverlayTimeout").item.control.text,
                "2.5 (expected a whole number)")
        compare(findByName(page, "viewCellDisplayOptions.displayOptions").control.text, "\"flat\" (expected two lists)")
        compare(findByName(page, "viewCellDisplayOptions.others").control.text, "{\"extra\":[1,2]}")
        compare(findByName(page, "viewCellDisplayOptions.showVCARules").item.checked, false)

        clientSettings.viewCellDisplayOptions = before
        compare(findByName(page, "viewCellDisplayOptions.fitRatio").item.checked, false)
        compare(findByName(page, "viewCellDisplayOptions.displayOptions").control.text,
                "status, camName, serverTime; second list: (none)")
        page.destroy()
    }

    function test_displayOptionWritesTheWholeMap() {
        var page = createPage(1280)
        waitForRendering(page)
        var fitRatio = findByName(page, "viewCellDisplayOptions.fitRatio").item
        var before = clientSettings.viewCellDisplayOptions.fitRatio
        fitRatio.toggle()
        fitRatio.toggled()
        compare(clientSettings.viewCellDisplayOptions.fitRatio, !before)
        compare(clientSettings.viewCellDisplayOptions.showVCARules, true)
        compare(clientSettings.viewCellDisplayOptions.displayOptions[0].length, 3)
        var options = clientSettings.viewCellDisplayOptions
        options.fitRatio = before
        clientSettings.viewCellDisplayOptions = options
        page.destroy()
    }

    function test_everythingFits_data() {
        return [ { tag: "320 px", width: 320 }, { tag: "820 px", width: 820 }, { tag: "1280 px", width: 1280 } ]
    }

    function test_everythingFits(data) {
        var page = createPage(data.width)
        clientSettings.micVolume = 150
        clientSettings.setAutoStartShowAlarmNotificationMins(-4294967297)
        waitForRendering(page)
        var texts = itemsWith(page, "truncated", "text", [])
        verify(texts.length > 50)
        for (var i = 0; i < texts.length; ++i) {
            verify(!texts[i].truncated, "cut: " + texts[i].text)
            // A text on one line squeezed below its own width shows only its start ("mi" of "min").
            if (texts[i].visible && texts[i].wrapMode === Text.NoWrap && texts[i].width > 0)
                verify(texts[i].contentWidth <= texts[i].width + 0.5, "squeezed: " + texts[i].text)
        }
        var settings = itemsWith(page, "caption", "control", [])
        verify(settings.length > 20)
        for (var j = 0; j < settings.length; ++j) {
            var setting = settings[j]
            if (!setting.visible)
                continue
            verify(setting.control.x >= page.captionWidth, "control over its caption: " + setting.caption)
            for (var k = 0; k < setting.children.length; ++k) {
                var part = setting.children[k]
                // A squeezed text paints beyond its box: what counts is its content's width.
                var partWidth = part.truncated !== undefined ? Math.max(part.width, part.contentWidth) : part.width
                verify(part.x + partWidth <= setting.width + 0.5, "beyond its row: " + setting.caption)
            }
            verify(setting.x + setting.width <= page.sectionWidth, "row beyond its section: " + setting.caption)
        }
        clientSettings.micVolume = 50
        clientSettings.setAutoStartShowAlarmNotificationMins(60)
        page.destroy()
    }

    // An item lies inside the view when the scroller's visible part holds it whole, or its top where it is taller.
    function liesInView(page, item) {
        var flickable = findByName(page, "scroller").contentItem
        var top = item.mapToItem(flickable, 0, 0).y
        return top >= -0.5 && (top + Math.min(item.height, flickable.height)) <= flickable.height + 0.5
    }

    function test_keyboardReachesEveryControlInViewAndNamed() {
        var page = createPage(820)
        waitForRendering(page)
        page.forceActiveFocus()
        var visited = []
        for (var step = 0; step < 200; ++step) {
            keyClick(Qt.Key_Tab)
            var item = testCase.Window.activeFocusItem
            verify(item)
            if (visited.indexOf(item) >= 0)
                break
            visited.push(item)
            waitForRendering(page)
            verify(String(item.Accessible.name).length > 0, "focused item without an accessible name: " + item)
            verify(liesInView(page, item), "focused item out of view: " + item.Accessible.name)
        }
        verify(visited.length > 40, "tab stops: " + visited.length)
        page.destroy()
    }

    function test_unknownChoiceIsMarked() {
        var page = createPage(1200)
        clientSettings.snapshotFormat = "TIFF"
        var row = findByName(page, "snapshotFormat")
        verify(row)
        compare(String(row.control.palette.buttonText), String(page.markColor))
        clientSettings.snapshotFormat = "PNG"
        verify(String(row.control.palette.buttonText) !== String(page.markColor))
        page.destroy()
    }
}
