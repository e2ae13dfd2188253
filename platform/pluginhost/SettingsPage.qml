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
// gives; the control then shows the value the file holds, as a new process
// would read it, until the property signals a change.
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
    // By preference, as JSON text, the value stored on disk of each whose latest edit was not stored: its row
    // shows that, not what the settings object keeps for the session, until the property signals a change.
    property var storedTexts: ({})
    // The change signals connected to forget a preference's stored text, as { signalName, forget }.
    property var followedSignals: []

    // Called as an edit of PREFERENCE (the catalogue's name; empty for none) begins: once every handler of the
    // edit has written, the settings object tells whether it stored the change.
    function noteEdit(preference) {
        Qt.callLater(page.showWhetherStored, preference)
    }
    function showWhetherStored(preference) {
        unstoredReason = preferenceText.takeRefusedChange()
        if (preference === "")
            return
        var texts = copyOf(storedTexts)
        var shownBefore = preference in texts
        // Set anew even where it was set: the row's control still shows the edit. An edit that changed nothing
        // (the object kept that value unwritten) signals nothing: the row shows what the object answers now.
        if (unstoredReason !== "")
            texts[preference] = preferenceText.readStored(preference)
        else if (shownBefore)
            texts[preference] = preferenceText.read(preference)
        storedTexts = texts
        if (!shownBefore && preference in texts)
            forgetAtTheNextChange(preference)
    }
    // Once the property of PREFERENCE signals a change, its row shows the property's answer again.
    function forgetAtTheNextChange(preference) {
        var signalName = preferenceText.changeSignal(preference)
        if (signalName === "")
            return
        var follower = { signalName: signalName }
        follower.forget = function() {
            clientSettings[signalName].disconnect(follower.forget)
            followedSignals.splice(followedSignals.indexOf(follower), 1)
            page.forgetStored(preference)
        }
        clientSettings[signalName].connect(follower.forget)
        followedSignals.push(follower)
    }
    function forgetStored(preference) {
        var texts = copyOf(storedTexts)
        delete texts[preference]
        storedTexts = texts
    }
    Component.onDestruction: {
        for (var i = 0; i < followedSignals.length; ++i)
            clientSettings[followedSignals[i].signalName].disconnect(followedSignals[i].forget)
    }
    // What a row of PREFERENCE shows: VALUE, the property's, or the stored value after an edit that was not
    // stored; ENTRY, where not empty, picks one entry of a map.
    function shownValue(preference, entry, value) {
        if (!(preference in storedTexts))
            return value
        var stored = JSON.parse(storedTexts[preference])
        if (entry === "")
            return stored
        return stored !== null && typeof stored === "object" ? stored[entry] : undefined
    }
    // As shownValue for a secret, whose stored value is encrypted text: where the object's answer is the stored
    // one (its encrypted text is the file's), that answer; else VALUE, the property's as the page last had it.
    function secretShown(preference, value) {
        return storedTexts[preference] === preferenceText.read(preference) ? clientSettings[preference] : value
    }
    // As shownValue, as the host's JSON text; TEXT is the property's.
    function shownText(preference, entry, text) {
        if (!(preference in storedTexts))
            return text
        return entry === "" ? storedTexts[preference] : asText(shownValue(preference, entry, undefined))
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
    // Each setting row edits PREFERENCE, the catalogue's name of it (ENTRY, where not empty, is the entry of its
    // map); VALUE is the property's answer. After an edit that was not stored, the row shows the stored value.
    component BoolSetting: CheckBox {
        id: box
        property string preference
        property string entry
        property bool value
        objectName: preference
        checked: page.shownValue(preference, entry, value)
        Layout.fillWidth: true
        Accessible.name: text
        onToggled: page.noteEdit(preference)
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
        property string preference
        property string entry
        property string unit
        property int value
        property string stored: String(value)
        readonly property int shownNumber: page.shownValue(preference, entry, value)
        readonly property string shownStored: page.shownText(preference, entry, stored)
        signal edited(int value)
        objectName: preference
        onEdited: page.noteEdit(preference)
        Layout.fillWidth: true
        ColumnLayout {
            spacing: 0
            Layout.preferredWidth: page.captionWidth
            Layout.maximumWidth: page.captionWidth
            Caption { id: intCaption }
            Caption {
                id: storedLabel
                visible: intRow.shownStored !== String(intRow.shownNumber)
                text: qsTr("stored: %1").arg(intRow.shownStored)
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
            value: page.shownValue(intRow.preference, intRow.entry, intRow.value)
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
        property string preference
        property int value
        readonly property int shownVolume: page.shownValue(preference, "", value)
        readonly property bool beyondSlider: shownVolume < slider.from || shownVolume > slider.to
        signal edited(int value)
        objectName: preference
        onEdited: page.noteEdit(preference)
        Layout.fillWidth: true
        Caption { id: volumeCaption }
        Slider {
            id: slider
            from: 0
            to: 100
            stepSize: 1
            value: page.shownValue(volumeRow.preference, "", volumeRow.value)
            Layout.fillWidth: true
            Layout.minimumWidth: 40
            Accessible.name: volumeRow.caption
            Accessible.description: volumeText.text
            onMoved: volumeRow.edited(Math.round(value))
        }
        Label {
            id: volumeText
            text: volumeRow.shownVolume > slider.to ? qsTr("%1 (over %2)").arg(volumeRow.shownVolume).arg(slider.to)
                : volumeRow.shownVolume < slider.from ? qsTr("%1 (under %2)").arg(volumeRow.shownVolume).arg(slider.from)
                : String(volumeRow.shownVolume)
            color: volumeRow.beyondSlider ? page.markColor : palette.windowText
        }
    }
    // One of CHOICES ({ value, text }); a stored value that is none of them is shown as an extra, marked entry.
    component ChoiceSetting: RowLayout {
        id: choiceRow
        property alias caption: choiceCaption.text
        property alias control: combo
        property string preference
        property var choices: []
        property var value
        readonly property var shownChoice: page.shownValue(preference, "", value)
        readonly property int knownIndex: indexIn(choices, shownChoice)
        signal edited(var value)
        objectName: preference
        onEdited: page.noteEdit(preference)
        function indexIn(list, chosen) {
            for (var i = 0; i < list.length; ++i) {
                if (list[i].value === chosen)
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
                value: choiceRow.shownChoice,
                text: qsTr("%1 (unknown)").arg(page.asText(choiceRow.shownChoice))
            }])
            // Read here, not through the row's shown value, so that the edit's index is reset where that stays.
            currentIndex: choiceRow.indexIn(model, page.shownValue(choiceRow.preference, "", choiceRow.value))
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
        property string preference
        property string value
        // Its stored value is encrypted text, never shown; see secretShown.
        property bool secret: false
        property alias echoMode: field.echoMode
        signal edited(string value)
        objectName: preference
        onEdited: page.noteEdit(preference)
        Layout.fillWidth: true
        Caption { id: textCaption }
        TextField {
            id: field
            text: textRow.secret ? page.secretShown(textRow.preference, textRow.value)
                                 : page.shownValue(textRow.preference, "", textRow.value)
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
        readonly property var live: clientSettings.viewCellDisplayOptions[key]
        readonly property var value: page.shownValue("viewCellDisplayOptions", key, live)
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
            BoolSetting { preference: "viewCellDisplayOptions"; entry: option.key; text: option.caption; value: option.live; onToggled: option.store(checked) }
        }
        Component {
            id: number
            IntSetting { preference: "viewCellDisplayOptions"; entry: option.key; caption: option.caption; value: option.live; onEdited: option.store(value) }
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
                BoolSetting { preference: "showAllCamInfo"; text: qsTr("Show all camera information"); value: clientSettings.showAllCamInfo; onToggled: clientSettings.showAllCamInfo = checked }
                BoolSetting { preference: "showCamName"; text: qsTr("Show camera name"); value: clientSettings.showCamName; onToggled: clientSettings.showCamName = checked }
                BoolSetting { preference: "showServerTime"; text: qsTr("Show server time"); value: clientSettings.showServerTime; onToggled: clientSettings.showServerTime = checked }
                BoolSetting { preference: "showInsufficientServerMemory"; text: qsTr("Warn of insufficient server memory"); value: clientSettings.showInsufficientServerMemory; onToggled: clientSettings.showInsufficientServerMemory = checked }
                BoolSetting { preference: "showEmapTree"; text: qsTr("Show eMap tree"); value: clientSettings.showEmapTree; onToggled: clientSettings.showEmapTree = checked }
                BoolSetting { preference: "showWebPageTree"; text: qsTr("Show web page tree"); value: clientSettings.showWebPageTree; onToggled: clientSettings.showWebPageTree = checked }
                BoolSetting { preference: "expandLogicTree"; text: qsTr("Expand logic tree"); value: clientSettings.expandLogicTree(); onToggled: clientSettings.setExpandLogicTree(checked) }
                BoolSetting { preference: "alwaysSwitchToAlarmTab"; text: qsTr("Always switch to alarm tab"); value: clientSettings.alwaysSwitchToAlarmTab; onToggled: clientSettings.alwaysSwitchToAlarmTab = checked }
                IntSetting { preference: "fisheyeQuickMoveDelta"; caption: qsTr("Fisheye quick move step"); value: clientSettings.fisheyeQuickMoveDelta; onEdited: clientSettings.fisheyeQuickMoveDelta = value }
                ChoiceSetting {
                    preference: "language"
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
                BoolSetting { preference: "substationStreamingRelay"; text: qsTr("Stream through the relay"); value: clientSettings.substationStreamingRelay; onToggled: clientSettings.substationStreamingRelay = checked }
            }
        }

        Section {
            order: 2
            title: qsTr("Video cells")
            ColumnLayout {
                anchors.fill: parent
                IntSetting { preference: "viewCellResampleType"; caption: qsTr("Resample type"); value: clientSettings.viewCellResampleType; onEdited: clientSettings.viewCellResampleType = value }
                IntSetting { preference: "viewCellHardwareAcceleration"; caption: qsTr("Hardware acceleration"); value: clientSettings.viewCellHardwareAcceleration; onEdited: clientSettings.viewCellHardwareAcceleration = value }
                IntSetting { preference: "noDataCoverDelay"; caption: qsTr("No-data cover delay"); value: clientSettings.noDataCoverDelay; onEdited: clientSettings.noDataCoverDelay = value }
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
                VolumeSetting { preference: "micVolume"; caption: qsTr("Microphone volume"); value: clientSettings.micVolume; onEdited: clientSettings.micVolume = value }
                BoolSetting { preference: "micMute"; text: qsTr("Microphone muted"); value: clientSettings.micMute; onToggled: clientSettings.micMute = checked }
                VolumeSetting { preference: "viewCellOutputVolume"; caption: qsTr("Output volume"); value: clientSettings.viewCellOutputVolume; onEdited: clientSettings.viewCellOutputVolume = value }
                BoolSetting { preference: "viewCellOutputMute"; text: qsTr("Output muted"); value: clientSettings.viewCellOutputMute; onToggled: clientSettings.viewCellOutputMute = checked }
            }
        }

        Section {
            order: 4
            title: qsTr("Export and snapshots")
            ColumnLayout {
                anchors.fill: parent
                TextSetting { preference: "exportPath"; caption: qsTr("Export folder"); value: clientSettings.exportPath; onEdited: clientSettings.exportPath = value }
                ValueText { caption: qsTr("Export format"); text: clientSettings.exportFormat }
                ChoiceSetting {
                    preference: "snapshotFormat"
                    caption: qsTr("Snapshot format")
                    choices: [
                        { value: "JPG", text: qsTr("JPG (JPEG picture)") },
                        { value: "PNG", text: qsTr("PNG (lossless picture)") },
                        { value: "BMP", text: qsTr("BMP (bitmap)") }
                    ]
                    value: clientSettings.snapshotFormat
                    onEdited: clientSettings.snapshotFormat = value
                }
                IntSetting { preference: "exportBeforeAlarmMinutes"; caption: qsTr("Export before an alarm"); unit: qsTr("min"); value: clientSettings.exportBeforeAlarmMinutes; onEdited: clientSettings.exportBeforeAlarmMinutes = value }
                IntSetting { preference: "exportAfterAlarmMinutes"; caption: qsTr("Export after an alarm"); unit: qsTr("min"); value: clientSettings.exportAfterAlarmMinutes; onEdited: clientSettings.exportAfterAlarmMinutes = value }
                BoolSetting { preference: "exportWithoutStandalonePlayer"; text: qsTr("Export without the standalone player"); value: clientSettings.exportWithoutStandalonePlayer; onToggled: clientSettings.exportWithoutStandalonePlayer = checked }
                TextSetting { preference: "cameraImageSource"; caption: qsTr("Camera image source"); value: clientSettings.cameraImageSource; onEdited: clientSettings.cameraImageSource = value }
                ValueText { caption: qsTr("VCA report folder"); text: clientSettings.getVCAExportPath() }
            }
        }

        Section {
            order: 5
            title: qsTr("Alarm notifications")
            ColumnLayout {
                anchors.fill: parent
                BoolSetting { preference: "showAlarmNotification"; text: qsTr("Show alarm notifications"); value: clientSettings.showAlarmNotification; onToggled: clientSettings.showAlarmNotification = checked }
                BoolSetting { preference: "willAutoStartShowAlarmNotification"; text: qsTr("Show them again automatically"); value: clientSettings.willAutoStartShowAlarmNotification; onToggled: clientSettings.willAutoStartShowAlarmNotification = checked }
                IntSetting {
                    preference: "autoStartShowAlarmNotificationMins"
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
                    preference: "alarmSearchDisplayMode"
                    caption: qsTr("Alarm search results")
                    choices: [
                        { value: PluginClientSettings.ALARM_SEARCH_LIST_MODE, text: qsTr("As a list") },
                        { value: PluginClientSettings.ALARM_SEARCH_THUMBNAIL_MODE, text: qsTr("As thumbnails") }
                    ]
                    value: clientSettings.alarmSearchDisplayMode()
                    onEdited: clientSettings.setAlarmSearchDisplayMode(value)
                }
                BoolSetting { preference: "alarmSearchGroupMode"; text: qsTr("Group alarm search results"); value: clientSettings.alarmSearchGroupMode(); onToggled: clientSettings.setAlarmSearchGroupMode(checked) }
                BoolSetting { preference: "trendMicroEventSearchChartVisibility"; text: qsTr("TrendMicro event chart"); value: clientSettings.trendMicroEventSearchChartVisibility(); onToggled: clientSettings.setTrendMicroEventSearchChartVisibility(checked) }
                BoolSetting { preference: "smartVcaEventSearchChartVisibility"; text: qsTr("Smart VCA event chart"); value: clientSettings.smartVcaEventSearchChartVisibility(); onToggled: clientSettings.setSmartVcaEventSearchChartVisibility(checked) }
                BoolSetting { preference: "generalEventSearchChartVisibility"; text: qsTr("General event chart"); value: clientSettings.generalEventSearchChartVisibility(); onToggled: clientSettings.setGeneralEventSearchChartVisibility(checked) }
                BoolSetting { preference: "lumenvaultSearchChartVisibility"; text: qsTr("Lumenvault chart"); value: clientSettings.lumenvaultSearchChartVisibility(); onToggled: clientSettings.setLumenvaultSearchChartVisibility(checked) }
                BoolSetting { preference: "vcaEnableAutoUpdate"; text: qsTr("Update the VCA report automatically"); value: clientSettings.vcaEnableAutoUpdate; onToggled: clientSettings.vcaEnableAutoUpdate = checked }
                IntSetting { preference: "vcaAutoUpdateFrequency"; caption: qsTr("Update the VCA report every"); unit: qsTr("min"); value: clientSettings.vcaAutoUpdateFrequency; onEdited: clientSettings.vcaAutoUpdateFrequency = value }
            }
        }

        Section {
            order: 7
            title: qsTr("Last login")
            ColumnLayout {
                anchors.fill: parent
                TextSetting { preference: "lastLoginIP"; caption: qsTr("Server"); value: clientSettings.lastLoginIP; onEdited: clientSettings.lastLoginIP = value }
                TextSetting { preference: "lastLoginPort"; caption: qsTr("Port"); value: clientSettings.lastLoginPort; onEdited: clientSettings.lastLoginPort = value }
                TextSetting { preference: "lastLoginUser"; caption: qsTr("User"); value: clientSettings.lastLoginUser; onEdited: clientSettings.lastLoginUser = value }
                TextSetting { preference: "lastLoginPass"; secret: true; caption: qsTr("Password"); echoMode: TextInput.Password; value: clientSettings.lastLoginPass; onEdited: clientSettings.lastLoginPass = value }
                BoolSetting { preference: "lastLoginPasswordHashed"; text: qsTr("Password is hashed"); value: clientSettings.lastLoginPasswordHashed; onToggled: clientSettings.lastLoginPasswordHashed = checked }
                BoolSetting { preference: "lastLoginADChecked"; text: qsTr("Active Directory account"); value: clientSettings.lastLoginADChecked; onToggled: clientSettings.lastLoginADChecked = checked }
                BoolSetting { preference: "lastLoginLocalChecked"; text: qsTr("Local account"); value: clientSettings.lastLoginLocalChecked; onToggled: clientSettings.lastLoginLocalChecked = checked }
                BoolSetting { preference: "lastLoginAutoChecked"; text: qsTr("Log in automatically"); value: clientSettings.lastLoginAutoChecked; onToggled: clientSettings.lastLoginAutoChecked = checked }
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
