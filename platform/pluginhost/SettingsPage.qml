import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.15
import QtQuick.Window 2.15
import com.norvane.pluginclientsettings 1.0

// Every preference of the client settings object, grouped as the client's
// settings dialog groups them. Each control reads its property and writes
// through it; lists are shown read-only. A control never shows a value that is
// not stored: where the stored value lies outside what a control can show, or
// has another shape than expected, the page shows it as text, marked. An edit
// the settings object does not store in the file is marked with the reason it
// gives; the control then shows what the object keeps for this session.
Page {
    id: page
    objectName: "settingsPage"
    implicitWidth: 1280
    implicitHeight: 900

    // The height at which nothing needs scrolling, for pictures of the whole page. A function, not a
    // binding: reading the layouts' sizes lays them out, which would re-enter a binding.
    function fullHeight() {
        return header.implicitHeight + columns.implicitHeight + 2 * scroller.anchors.margins
    }

    // As many columns of sections as fit, up to three; each section goes to the shortest column.
    readonly property int columnCount: Math.max(1, Math.min(3, Math.floor(columns.width / 390)))
    readonly property real sectionWidth: (columns.width - (columnCount - 1) * columns.spacing) / columnCount
    readonly property real captionWidth: Math.round((sectionWidth - 24) * 0.42)
    readonly property color markColor: "#b3261e"
    // Why the latest edit was not stored; empty while edits are stored.
    property string unstoredReason: ""

    // Called as an edit begins: once every handler of the edit has written, the settings object tells whether it
    // stored the change.
    function noteEdit() {
        Qt.callLater(page.showWhetherStored)
    }
    function showWhetherStored() {
        unstoredReason = preferenceText.takeRefusedChange()
    }

    // A value as the host's JSON shows it, for values of an unexpected shape.
    function asText(value) {
        return value === undefined ? qsTr("(nothing)") : JSON.stringify(value)
    }
    // Script arrays and the string lists of the settings object alike.
    function isList(value) {
        return value !== null && typeof value === "object" && typeof value.length === "number"
    }
    function listText(list) {
        if (!isList(list))
            return qsTr("%1 (expected a list)").arg(asText(list))
        return list.length ? Array.prototype.join.call(list, ", ") : qsTr("(none)")
    }
    function arrangeSections() {
        var columnItems = [firstColumn, secondColumn, thirdColumn]
        var heights = [0, 0, 0]
        var sections = []
        for (var i = 0; i < sectionPool.children.length; ++i)
            sections.push(sectionPool.children[i])
        for (var c = 0; c < columnItems.length; ++c) {
            for (var j = 0; j < columnItems[c].children.length; ++j)
                sections.push(columnItems[c].children[j])
        }
        sections.sort(function(a, b) { return a.order - b.order })
        for (var s = 0; s < sections.length; ++s) {
            var shortest = 0
            for (var k = 1; k < columnCount; ++k) {
                if (heights[k] < heights[shortest])
                    shortest = k
            }
            sections[s].parent = columnItems[shortest]
            heights[shortest] += sections[s].implicitHeight + columns.spacing
        }
    }
    // Scrolls the view so that ITEM, when it lies in the view, shows whole (its top first when it is taller).
    function keepInView(item) {
        var flickable = scroller.contentItem
        if (!item || !flickable)
            return
        var inView = false
        for (var ancestor = item.parent; ancestor; ancestor = ancestor.parent)
            inView = inView || ancestor === columns
        if (!inView)
            return
        var top = item.mapToItem(columns, 0, 0).y
        if (top + item.height > flickable.contentY + flickable.height)
            flickable.contentY = top + item.height - flickable.height
        if (top < flickable.contentY)
            flickable.contentY = top
    }
    // The keyboard's focus moves; the view follows it.
    Connections {
        target: page.Window.window
        function onActiveFocusItemChanged() { page.keepInView(page.Window.activeFocusItem) }
    }
    onColumnCountChanged: Qt.callLater(arrangeSections)
    Component.onCompleted: arrangeSections()
    // The view-cell display map's two lists of overlay items.
    function isTwoLists(lists) {
        return isList(lists) && lists.length === 2 && isList(lists[0]) && isList(lists[1])
    }
    function overlayText(lists) {
        return isTwoLists(lists) ? qsTr("%1; second list: %2").arg(listText(lists[0])).arg(listText(lists[1]))
                                 : qsTr("%1 (expected two lists)").arg(asText(lists))
    }
    // The display map's entries that the page has no control for, as JSON text.
    readonly property var knownDisplayOptions: ["displayOptions", "fitRatio", "showPOSTransactions", "showExternalData",
        "showExternalDataOnScreenDisplay", "showExternalDataOverlayTimeout", "showVCARules", "showMotionWindows",
        "showRuleName", "showCellMotion", "showTrackingBlock", "showExclusiveArea", "showHumanDetectionArea", "showPosition"]
    function otherEntriesText(map) {
        var others = {}
        var count = 0
        for (var key in map) {
            if (knownDisplayOptions.indexOf(key) < 0) {
                others[key] = map[key]
                ++count
            }
        }
        return count ? asText(others) : qsTr("(none)")
    }
    function timeText(time) {
        return isNaN(time.getTime()) ? qsTr("(no time)") : Qt.formatDateTime(time, Qt.ISODate)
    }
    function databaseCaption(type) {
        return type === PluginClientSettings.NVR_BACKUP ? qsTr("Backup database")
             : type === PluginClientSettings.NVR_DISK ? qsTr("Disk database")
             : qsTr("Database of type %1 (unknown)").arg(type)
    }
    function copyOf(map) {
        var copy = {}
        for (var key in map)
            copy[key] = map[key]
        return copy
    }

    // ORDER places the section among the others, whatever column it lands in.
    component Section: GroupBox {
        property int order
        Layout.fillWidth: true
    }
    component Caption: Label {
        Layout.preferredWidth: page.captionWidth
        Layout.maximumWidth: page.captionWidth
        wrapMode: Text.Wrap
    }
    component BoolSetting: CheckBox {
        id: box
        Layout.fillWidth: true
        Accessible.name: text
        onToggled: page.noteEdit()
        contentItem: Label {
            text: box.text
            wrapMode: Text.Wrap
            leftPadding: box.indicator.width + box.spacing
            verticalAlignment: Text.AlignVCenter
        }
    }
    // A whole number over int's full range, with its unit. STORED is the value as the preference's
    // reader answers it, as text; where the field cannot hold it, it shows under the caption, marked.
    component IntSetting: RowLayout {
        id: intRow
        property alias caption: intCaption.text
        property alias control: spin
        property alias beside: storedLabel
        property string unit
        property int value
        property string stored: String(value)
        signal edited(int value)
        onEdited: page.noteEdit()
        Layout.fillWidth: true
        ColumnLayout {
            spacing: 0
            Layout.preferredWidth: page.captionWidth
            Layout.maximumWidth: page.captionWidth
            Caption { id: intCaption }
            Caption {
                id: storedLabel
                visible: intRow.stored !== String(intRow.value)
                text: qsTr("stored: %1").arg(intRow.stored)
                color: page.markColor
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
        }
        SpinBox {
            id: spin
            from: -2147483648
            to: 2147483647
            editable: true
            value: intRow.value
            Layout.fillWidth: true
            Layout.minimumWidth: 110
            Accessible.name: intRow.caption
            Accessible.description: storedLabel.visible ? storedLabel.text : ""
            textFromValue: function(number) { return String(number) }
            valueFromText: function(text) { return parseInt(text, 10) }
            validator: IntValidator { bottom: spin.from; top: spin.to }
            onValueModified: intRow.edited(value)
            // The style's text input, named: it, not the spin box, holds the keyboard's focus.
            contentItem: TextInput {
                text: spin.displayText
                font: spin.font
                color: spin.palette.text
                selectionColor: spin.palette.highlight
                selectedTextColor: spin.palette.highlightedText
                horizontalAlignment: Qt.AlignHCenter
                verticalAlignment: Qt.AlignVCenter
                readOnly: !spin.editable
                validator: spin.validator
                inputMethodHints: spin.inputMethodHints
                selectByMouse: true
                Accessible.role: Accessible.EditableText
                Accessible.name: intRow.caption
            }
        }
        Label { text: intRow.unit; visible: intRow.unit !== ""; Layout.minimumWidth: implicitWidth }
    }
    // A volume slider of 0 to 100, with the stored number beside it, marked when the slider cannot show it.
    component VolumeSetting: RowLayout {
        id: volumeRow
        property alias caption: volumeCaption.text
        property alias control: slider
        property alias shown: volumeText
        property int value
        readonly property bool beyondSlider: value < slider.from || value > slider.to
        signal edited(int value)
        onEdited: page.noteEdit()
        Layout.fillWidth: true
        Caption { id: volumeCaption }
        Slider {
            id: slider
            from: 0
            to: 100
            stepSize: 1
            value: volumeRow.value
            Layout.fillWidth: true
            Layout.minimumWidth: 40
            Accessible.name: volumeRow.caption
            Accessible.description: volumeText.text
            onMoved: volumeRow.edited(Math.round(value))
        }
        Label {
            id: volumeText
            text: volumeRow.value > slider.to ? qsTr("%1 (over %2)").arg(volumeRow.value).arg(slider.to)
                : volumeRow.value < slider.from ? qsTr("%1 (under %2)").arg(volumeRow.value).arg(slider.from)
                : String(volumeRow.value)
            color: volumeRow.beyondSlider ? page.markColor : palette.windowText
        }
    }
    // One of CHOICES ({ value, text }); a stored value that is none of them is shown as an extra, marked entry.
    component ChoiceSetting: RowLayout {
        id: choiceRow
        property alias caption: choiceCaption.text
        property alias control: combo
        property var choices: []
        property var value
        readonly property int knownIndex: indexIn(choices)
        signal edited(var value)
        onEdited: page.noteEdit()
        function indexIn(list) {
            for (var i = 0; i < list.length; ++i) {
                if (list[i].value === value)
                    return i
            }
            return -1
        }
        Layout.fillWidth: true
        Caption { id: choiceCaption }
        ComboBox {
            id: combo
            Layout.fillWidth: true
            textRole: "text"
            model: choiceRow.knownIndex >= 0 ? choiceRow.choices : choiceRow.choices.concat([{
                value: choiceRow.value,
                text: qsTr("%1 (unknown)").arg(page.asText(choiceRow.value))
            }])
            currentIndex: choiceRow.indexIn(model)
            // A stored value that is none of the choices shows marked, as the page's other odd values do.
            palette.buttonText: choiceRow.knownIndex >= 0 ? page.palette.buttonText : page.markColor
            Accessible.name: choiceRow.caption
            // The extra entry is the stored value itself: choosing it changes nothing.
            onActivated: if (index < choiceRow.choices.length) choiceRow.edited(model[index].value)
        }
    }
    component TextSetting: RowLayout {
        id: textRow
        property alias caption: textCaption.text
        property alias control: field
        property string value
        property alias echoMode: field.echoMode
        signal edited(string value)
        onEdited: page.noteEdit()
        Layout.fillWidth: true
        Caption { id: textCaption }
        TextField {
            id: field
            text: textRow.value
            Layout.fillWidth: true
            Accessible.name: textRow.caption
            onEditingFinished: textRow.edited(text)
        }
    }
    // A value shown as text, marked when it is not what the preference should hold.
    component ValueText: RowLayout {
        id: valueRow
        property alias caption: valueCaption.text
        property alias control: valueLabel
        property string text
        property bool marked: false
        Layout.fillWidth: true
        Caption { id: valueCaption }
        Label {
            id: valueLabel
            text: valueRow.text
            color: valueRow.marked ? page.markColor : palette.windowText
            wrapMode: Text.Wrap
            Layout.fillWidth: true
            Accessible.role: Accessible.StaticText
            Accessible.name: valueRow.caption
            Accessible.description: text
        }
    }
    // One entry of the view-cell display map: a check box where it holds true or false,
    // a number field where it holds a whole number, else its stored value as marked text.
    component DisplayOption: Loader {
        id: option
        property string key
        property string caption
        property var expected
        readonly property var value: clientSettings.viewCellDisplayOptions[key]
        readonly property bool wellShaped: typeof value === typeof expected
                                           && (typeof value !== "number" || Number.isInteger(value))
        objectName: "viewCellDisplayOptions." + key
        Layout.fillWidth: true
        function store(newValue) {
            var options = page.copyOf(clientSettings.viewCellDisplayOptions)
            options[key] = newValue
            clientSettings.viewCellDisplayOptions = options
        }
        sourceComponent: !wellShaped ? wrongShape : typeof expected === "boolean" ? flag : number
        Component {
            id: flag
            BoolSetting { text: option.caption; checked: option.value; onToggled: option.store(checked) }
        }
        Component {
            id: number
            IntSetting { caption: option.caption; value: option.value; onEdited: option.store(value) }
        }
        Component {
            id: wrongShape
            ValueText {
                caption: option.caption
                text: typeof option.expected === "boolean"
                      ? qsTr("%1 (expected true or false)").arg(page.asText(option.value))
                      : qsTr("%1 (expected a whole number)").arg(page.asText(option.value))
                marked: true
            }
        }
    }

    header: ToolBar {
        ColumnLayout {
            width: parent.width
            spacing: 0
            Label {
                Layout.fillWidth: true
                leftPadding: 12
                rightPadding: 12
                topPadding: 8
                bottomPadding: 8
                wrapMode: Text.WrapAnywhere
                text: qsTr("Client settings %1 — %2").arg(clientSettings.helm2Version).arg(settingsFile)
                font.bold: true
                Accessible.role: Accessible.TitleBar
                Accessible.name: text
            }
            Label {
                objectName: "unstoredMark"
                Layout.fillWidth: true
                visible: page.unstoredReason !== ""
                leftPadding: 12
                rightPadding: 12
                bottomPadding: 8
                wrapMode: Text.Wrap
                text: qsTr("Not stored: %1").arg(page.unstoredReason)
                color: page.markColor
                Accessible.role: Accessible.AlertMessage
                Accessible.name: text
            }
        }
    }

    ScrollView {
        id: scroller
        objectName: "scroller"
        anchors.fill: parent
        anchors.margins: 8
        contentWidth: availableWidth

        RowLayout {
            id: columns
            width: scroller.availableWidth
            spacing: 8
            ColumnLayout { id: firstColumn; visible: page.columnCount > 0; spacing: columns.spacing; Layout.preferredWidth: page.sectionWidth; Layout.alignment: Qt.AlignTop }
            ColumnLayout { id: secondColumn; visible: page.columnCount > 1; spacing: columns.spacing; Layout.preferredWidth: page.sectionWidth; Layout.alignment: Qt.AlignTop }
            ColumnLayout { id: thirdColumn; visible: page.columnCount > 2; spacing: columns.spacing; Layout.preferredWidth: page.sectionWidth; Layout.alignment: Qt.AlignTop }
        }
    }

    // The sections in the order they are placed; arrangeSections() moves them into the columns.
    Item {
        id: sectionPool
        visible: false

        Section {
            order: 1
            title: qsTr("Display and trees")
            ColumnLayout {
                anchors.fill: parent
                BoolSetting { objectName: "showAllCamInfo"; text: qsTr("Show all camera information"); checked: clientSettings.showAllCamInfo; onToggled: clientSettings.showAllCamInfo = checked }
                BoolSetting { objectName: "showCamName"; text: qsTr("Show camera name"); checked: clientSettings.showCamName; onToggled: clientSettings.showCamName = checked }
                BoolSetting { objectName: "showServerTime"; text: qsTr("Show server time"); checked: clientSettings.showServerTime; onToggled: clientSettings.showServerTime = checked }
                BoolSetting { text: qsTr("Warn of insufficient server memory"); checked: clientSettings.showInsufficientServerMemory; onToggled: clientSettings.showInsufficientServerMemory = checked }
                BoolSetting { text: qsTr("Show eMap tree"); checked: clientSettings.showEmapTree; onToggled: clientSettings.showEmapTree = checked }
                BoolSetting { text: qsTr("Show web page tree"); checked: clientSettings.showWebPageTree; onToggled: clientSettings.showWebPageTree = checked }
                BoolSetting { text: qsTr("Expand logic tree"); checked: clientSettings.expandLogicTree(); onToggled: clientSettings.setExpandLogicTree(checked) }
                BoolSetting { text: qsTr("Always switch to alarm tab"); checked: clientSettings.alwaysSwitchToAlarmTab; onToggled: clientSettings.alwaysSwitchToAlarmTab = checked }
                IntSetting { objectName: "fisheyeQuickMoveDelta"; caption: qsTr("Fisheye quick move step"); value: clientSettings.fisheyeQuickMoveDelta; onEdited: clientSettings.fisheyeQuickMoveDelta = value }
                ChoiceSetting {
                    objectName: "language"
                    caption: qsTr("Language")
                    // The installer's languages, as numbers of Qt's locale languages.
                    choices: [
                        { value: 0, text: qsTr("Chinese, PRC (0)") },
                        { value: 25, text: qsTr("Chinese, Taiwan (25)") },
                        { value: 28, text: qsTr("Czech (28)") },
                        { value: 31, text: qsTr("English (31)") },
                        { value: 37, text: qsTr("French (37)") },
                        { value: 42, text: qsTr("German (42)") },
                        { value: 58, text: qsTr("Italian (58)") },
                        { value: 59, text: qsTr("Japanese (59)") },
                        { value: 89, text: qsTr("Persian (89)") },
                        { value: 91, text: qsTr("Portuguese (91)") },
                        { value: 96, text: qsTr("Russian (96)") },
                        { value: 111, text: qsTr("Spanish (111)") }
                    ]
                    value: clientSettings.language
                    onEdited: clientSettings.language = value
                }
                BoolSetting { text: qsTr("Stream through the relay"); checked: clientSettings.substationStreamingRelay; onToggled: clientSettings.substationStreamingRelay = checked }
            }
        }

        Section {
            order: 2
            title: qsTr("Video cells")
            ColumnLayout {
                anchors.fill: parent
                IntSetting { objectName: "viewCellResampleType"; caption: qsTr("Resample type"); value: clientSettings.viewCellResampleType; onEdited: clientSettings.viewCellResampleType = value }
                IntSetting { objectName: "viewCellHardwareAcceleration"; caption: qsTr("Hardware acceleration"); value: clientSettings.viewCellHardwareAcceleration; onEdited: clientSettings.viewCellHardwareAcceleration = value }
                IntSetting { objectName: "noDataCoverDelay"; caption: qsTr("No-data cover delay"); value: clientSettings.noDataCoverDelay; onEdited: clientSettings.noDataCoverDelay = value }
                DisplayOption { key: "fitRatio"; caption: qsTr("Fit ratio"); expected: false }
                DisplayOption { key: "showVCARules"; caption: qsTr("Show VCA rules"); expected: true }
                DisplayOption { key: "showMotionWindows"; caption: qsTr("Show motion windows"); expected: true }
                DisplayOption { key: "showRuleName"; caption: qsTr("Show rule names"); expected: false }
                DisplayOption { key: "showCellMotion"; caption: qsTr("Show cell motion"); expected: false }
                DisplayOption { key: "showTrackingBlock"; caption: qsTr("Show tracking blocks"); expected: false }
                DisplayOption { key: "showExclusiveArea"; caption: qsTr("Show exclusive areas"); expected: false }
                DisplayOption { key: "showHumanDetectionArea"; caption: qsTr("Show human detection areas"); expected: false }
                DisplayOption { key: "showPosition"; caption: qsTr("Show position"); expected: false }
                DisplayOption { key: "showPOSTransactions"; caption: qsTr("Show POS transactions"); expected: false }
                DisplayOption { key: "showExternalData"; caption: qsTr("Show external data"); expected: false }
                DisplayOption { key: "showExternalDataOnScreenDisplay"; caption: qsTr("External data on screen"); expected: false }
                DisplayOption { key: "showExternalDataOverlayTimeout"; caption: qsTr("External data overlay timeout"); expected: -1 }
                ValueText {
                    objectName: "viewCellDisplayOptions.displayOptions"
                    caption: qsTr("Overlay items")
                    text: page.overlayText(clientSettings.viewCellDisplayOptions.displayOptions)
                    marked: !page.isTwoLists(clientSettings.viewCellDisplayOptions.displayOptions)
                }
                ValueText {
                    objectName: "viewCellDisplayOptions.others"
                    caption: qsTr("Other display entries")
                    text: page.otherEntriesText(clientSettings.viewCellDisplayOptions)
                }
            }
        }

        Section {
            order: 3
            title: qsTr("Audio")
            ColumnLayout {
                anchors.fill: parent
                VolumeSetting { objectName: "micVolume"; caption: qsTr("Microphone volume"); value: clientSettings.micVolume; onEdited: clientSettings.micVolume = value }
                BoolSetting { text: qsTr("Microphone muted"); checked: clientSettings.micMute; onToggled: clientSettings.micMute = checked }
                VolumeSetting { objectName: "viewCellOutputVolume"; caption: qsTr("Output volume"); value: clientSettings.viewCellOutputVolume; onEdited: clientSettings.viewCellOutputVolume = value }
                BoolSetting { text: qsTr("Output muted"); checked: clientSettings.viewCellOutputMute; onToggled: clientSettings.viewCellOutputMute = checked }
            }
        }

        Section {
            order: 4
            title: qsTr("Export and snapshots")
            ColumnLayout {
                anchors.fill: parent
                TextSetting { caption: qsTr("Export folder"); value: clientSettings.exportPath; onEdited: clientSettings.exportPath = value }
                ValueText { caption: qsTr("Export format"); text: clientSettings.exportFormat }
                ChoiceSetting {
                    objectName: "snapshotFormat"
                    caption: qsTr("Snapshot format")
                    choices: [
                        { value: "JPG", text: qsTr("JPG (JPEG picture)") },
                        { value: "PNG", text: qsTr("PNG (lossless picture)") },
                        { value: "BMP", text: qsTr("BMP (bitmap)") }
                    ]
                    value: clientSettings.snapshotFormat
                    onEdited: clientSettings.snapshotFormat = value
                }
                IntSetting { objectName: "exportBeforeAlarmMinutes"; caption: qsTr("Export before an alarm"); unit: qsTr("min"); value: clientSettings.exportBeforeAlarmMinutes; onEdited: clientSettings.exportBeforeAlarmMinutes = value }
                IntSetting { objectName: "exportAfterAlarmMinutes"; caption: qsTr("Export after an alarm"); unit: qsTr("min"); value: clientSettings.exportAfterAlarmMinutes; onEdited: clientSettings.exportAfterAlarmMinutes = value }
                BoolSetting { text: qsTr("Export without the standalone player"); checked: clientSettings.exportWithoutStandalonePlayer; onToggled: clientSettings.exportWithoutStandalonePlayer = checked }
                TextSetting { caption: qsTr("Camera image source"); value: clientSettings.cameraImageSource; onEdited: clientSettings.cameraImageSource = value }
                ValueText { caption: qsTr("VCA report folder"); text: clientSettings.getVCAExportPath() }
            }
        }

        Section {
            order: 5
            title: qsTr("Alarm notifications")
            ColumnLayout {
                anchors.fill: parent
                BoolSetting { text: qsTr("Show alarm notifications"); checked: clientSettings.showAlarmNotification; onToggled: clientSettings.showAlarmNotification = checked }
                BoolSetting { text: qsTr("Show them again automatically"); checked: clientSettings.willAutoStartShowAlarmNotification; onToggled: clientSettings.willAutoStartShowAlarmNotification = checked }
                IntSetting {
                    objectName: "autoStartShowAlarmNotificationMins"
                    caption: qsTr("Show again after")
                    unit: qsTr("min")
                    value: clientSettings.autoStartShowAlarmNotificationMins
                    // The property is an int; the stored minutes are 64-bit.
                    stored: value, preferenceText.read("autoStartShowAlarmNotificationMins")
                    onEdited: clientSettings.autoStartShowAlarmNotificationMins = value
                }
                ValueText { caption: qsTr("Hidden until"); text: page.timeText(clientSettings.showAlarmNotificationExpireTime) }
                ValueText { caption: qsTr("Suppressed alarms (last station)"); text: page.listText(clientSettings.disableAlarmNotificationList) }
            }
        }

        Section {
            order: 6
            title: qsTr("Alarm search and charts")
            ColumnLayout {
                anchors.fill: parent
                ChoiceSetting {
                    objectName: "alarmSearchDisplayMode"
                    caption: qsTr("Alarm search results")
                    choices: [
                        { value: PluginClientSettings.ALARM_SEARCH_LIST_MODE, text: qsTr("As a list") },
                        { value: PluginClientSettings.ALARM_SEARCH_THUMBNAIL_MODE, text: qsTr("As thumbnails") }
                    ]
                    value: clientSettings.alarmSearchDisplayMode()
                    onEdited: clientSettings.setAlarmSearchDisplayMode(value)
                }
                BoolSetting { text: qsTr("Group alarm search results"); checked: clientSettings.alarmSearchGroupMode(); onToggled: clientSettings.setAlarmSearchGroupMode(checked) }
                BoolSetting { text: qsTr("TrendMicro event chart"); checked: clientSettings.trendMicroEventSearchChartVisibility(); onToggled: clientSettings.setTrendMicroEventSearchChartVisibility(checked) }
                BoolSetting { text: qsTr("Smart VCA event chart"); checked: clientSettings.smartVcaEventSearchChartVisibility(); onToggled: clientSettings.setSmartVcaEventSearchChartVisibility(checked) }
                BoolSetting { text: qsTr("General event chart"); checked: clientSettings.generalEventSearchChartVisibility(); onToggled: clientSettings.setGeneralEventSearchChartVisibility(checked) }
                BoolSetting { text: qsTr("Lumenvault chart"); checked: clientSettings.lumenvaultSearchChartVisibility(); onToggled: clientSettings.setLumenvaultSearchChartVisibility(checked) }
                BoolSetting { text: qsTr("Update the VCA report automatically"); checked: clientSettings.vcaEnableAutoUpdate; onToggled: clientSettings.vcaEnableAutoUpdate = checked }
                IntSetting { objectName: "vcaAutoUpdateFrequency"; caption: qsTr("Update the VCA report every"); unit: qsTr("min"); value: clientSettings.vcaAutoUpdateFrequency; onEdited: clientSettings.vcaAutoUpdateFrequency = value }
            }
        }

        Section {
            order: 7
            title: qsTr("Last login")
            ColumnLayout {
                anchors.fill: parent
                TextSetting { caption: qsTr("Server"); value: clientSettings.lastLoginIP; onEdited: clientSettings.lastLoginIP = value }
                TextSetting { caption: qsTr("Port"); value: clientSettings.lastLoginPort; onEdited: clientSettings.lastLoginPort = value }
                TextSetting { caption: qsTr("User"); value: clientSettings.lastLoginUser; onEdited: clientSettings.lastLoginUser = value }
                TextSetting { objectName: "lastLoginPass"; caption: qsTr("Password"); echoMode: TextInput.Password; value: clientSettings.lastLoginPass; onEdited: clientSettings.lastLoginPass = value }
                BoolSetting { text: qsTr("Password is hashed"); checked: clientSettings.lastLoginPasswordHashed; onToggled: clientSettings.lastLoginPasswordHashed = checked }
                BoolSetting { text: qsTr("Active Directory account"); checked: clientSettings.lastLoginADChecked; onToggled: clientSettings.lastLoginADChecked = checked }
                BoolSetting { text: qsTr("Local account"); checked: clientSettings.lastLoginLocalChecked; onToggled: clientSettings.lastLoginLocalChecked = checked }
                BoolSetting { text: qsTr("Log in automatically"); checked: clientSettings.lastLoginAutoChecked; onToggled: clientSettings.lastLoginAutoChecked = checked }
            }
        }

        Section {
            order: 8
            title: qsTr("Local databases")
            ColumnLayout {
                anchors.fill: parent
                Repeater {
                    model: clientSettings.localDBList
                    ValueText { caption: page.databaseCaption(clientSettings.localDBType(modelData)); text: modelData }
                }
                ValueText { visible: clientSettings.localDBList.length === 0; caption: qsTr("Databases"); text: qsTr("(none)") }
                ValueText { caption: qsTr("Servers"); text: page.listText(clientSettings.serverList) }
                ValueText { caption: qsTr("NVR installation"); text: clientSettings.isNVR() ? qsTr("yes") : qsTr("no") }
            }
        }

        Section {
            order: 9
            title: qsTr("GPS and joystick")
            ColumnLayout {
                anchors.fill: parent
                ValueText { caption: qsTr("GPS devices on the map"); text: page.listText(clientSettings.gpsDisplayList) }
                ValueText { caption: qsTr("Joystick pan and tilt speed"); text: qsTr("%1 ×").arg(clientSettings.getJoystickPTSpeedRatio()) }
            }
        }
    }
}
