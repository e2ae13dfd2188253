import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.15
import com.norvane.pluginclientsettings 1.0

// Every preference of the client settings object, grouped as the client's
// settings dialog groups them. Each control reads its property and writes
// through it; lists are shown read-only.
Page {
    id: page
    objectName: "settingsPage"
    implicitWidth: 1280
    implicitHeight: 900

    component Section: GroupBox {
        Layout.preferredWidth: (grid.width - 2 * grid.columnSpacing) / 3
        Layout.alignment: Qt.AlignTop
    }
    component Field: RowLayout {
        Layout.fillWidth: true
    }
    component Caption: Label {
        Layout.preferredWidth: 180
        elide: Text.ElideRight
    }
    component Number: SpinBox {
        editable: true
        from: -1000000
        to: 1000000
        Layout.fillWidth: true
    }
    component ListText: Label {
        Layout.fillWidth: true
        wrapMode: Text.WrapAnywhere
        font.italic: text === "(none)"
        function show(list) { return list.length ? list.join(", ") : "(none)" }
    }

    header: ToolBar {
        Label {
            anchors.fill: parent
            anchors.leftMargin: 12
            verticalAlignment: Text.AlignVCenter
            text: "Client settings — version " + clientSettings.helm2Version + " — " + clientSettings.clientSettingPath()
            font.bold: true
        }
    }

    ScrollView {
        anchors.fill: parent
        anchors.margins: 8
        contentWidth: availableWidth

        GridLayout {
            id: grid
            width: page.width - 16
            columns: 3
            columnSpacing: 8
            rowSpacing: 8

            Section {
                title: "Display and trees"
                ColumnLayout {
                    anchors.fill: parent
                    CheckBox { objectName: "showAllCamInfo"; text: "Show all camera information"; checked: clientSettings.showAllCamInfo; onToggled: clientSettings.showAllCamInfo = checked }
                    CheckBox { objectName: "showCamName"; text: "Show camera name"; checked: clientSettings.showCamName; onToggled: clientSettings.showCamName = checked }
                    CheckBox { objectName: "showServerTime"; text: "Show server time"; checked: clientSettings.showServerTime; onToggled: clientSettings.showServerTime = checked }
                    CheckBox { text: "Warn of insufficient server memory"; checked: clientSettings.showInsufficientServerMemory; onToggled: clientSettings.showInsufficientServerMemory = checked }
                    CheckBox { text: "Show eMap tree"; checked: clientSettings.showEmapTree; onToggled: clientSettings.showEmapTree = checked }
                    CheckBox { text: "Show web page tree"; checked: clientSettings.showWebPageTree; onToggled: clientSettings.showWebPageTree = checked }
                    CheckBox { text: "Expand logic tree"; checked: clientSettings.expandLogicTree(); onToggled: clientSettings.setExpandLogicTree(checked) }
                    CheckBox { text: "Always switch to alarm tab"; checked: clientSettings.alwaysSwitchToAlarmTab; onToggled: clientSettings.alwaysSwitchToAlarmTab = checked }
                    Field { Caption { text: "Fisheye quick move" } Number { value: clientSettings.fisheyeQuickMoveDelta; onValueModified: clientSettings.fisheyeQuickMoveDelta = value } }
                    Field {
                        Caption { text: "Language" }
                        Label { text: clientSettings.language + " (" + clientSettings.languageLocale() + ")"; Layout.fillWidth: true }
                    }
                    CheckBox { text: "Streaming through relay"; checked: clientSettings.substationStreamingRelay; onToggled: clientSettings.substationStreamingRelay = checked }
                }
            }

            Section {
                title: "Video cells"
                ColumnLayout {
                    anchors.fill: parent
                    Field { Caption { text: "Resample type" } Number { value: clientSettings.viewCellResampleType; onValueModified: clientSettings.viewCellResampleType = value } }
                    Field { Caption { text: "Hardware acceleration" } Number { value: clientSettings.viewCellHardwareAcceleration; onValueModified: clientSettings.viewCellHardwareAcceleration = value } }
                    Field { Caption { text: "No-data cover delay" } Number { value: clientSettings.noDataCoverDelay; onValueModified: clientSettings.noDataCoverDelay = value } }
                    CheckBox {
                        text: "Fit ratio"
                        checked: clientSettings.viewCellDisplayOptions.fitRatio
                        onToggled: {
                            var options = clientSettings.viewCellDisplayOptions
                            options.fitRatio = checked
                            clientSettings.viewCellDisplayOptions = options
                        }
                    }
                    CheckBox {
                        text: "Show VCA rules"
                        checked: clientSettings.viewCellDisplayOptions.showVCARules
                        onToggled: {
                            var options = clientSettings.viewCellDisplayOptions
                            options.showVCARules = checked
                            clientSettings.viewCellDisplayOptions = options
                        }
                    }
                    CheckBox {
                        text: "Show motion windows"
                        checked: clientSettings.viewCellDisplayOptions.showMotionWindows
                        onToggled: {
                            var options = clientSettings.viewCellDisplayOptions
                            options.showMotionWindows = checked
                            clientSettings.viewCellDisplayOptions = options
                        }
                    }
                    Field { Caption { text: "Overlay items" } ListText { text: show(clientSettings.viewCellDisplayOptions.displayOptions[0]) } }
                }
            }

            Section {
                title: "Audio"
                ColumnLayout {
                    anchors.fill: parent
                    Field { Caption { text: "Microphone volume" } Slider { from: 0; to: 100; stepSize: 1; value: clientSettings.micVolume; onMoved: clientSettings.micVolume = value; Layout.fillWidth: true } }
                    CheckBox { text: "Microphone muted"; checked: clientSettings.micMute; onToggled: clientSettings.micMute = checked }
                    Field { Caption { text: "Output volume" } Slider { from: 0; to: 100; stepSize: 1; value: clientSettings.viewCellOutputVolume; onMoved: clientSettings.viewCellOutputVolume = value; Layout.fillWidth: true } }
                    CheckBox { text: "Output muted"; checked: clientSettings.viewCellOutputMute; onToggled: clientSettings.viewCellOutputMute = checked }
                }
            }

            Section {
                title: "Export and snapshots"
                ColumnLayout {
                    anchors.fill: parent
                    Field { Caption { text: "Export folder" } TextField { text: clientSettings.exportPath; onEditingFinished: clientSettings.exportPath = text; Layout.fillWidth: true } }
                    Field { Caption { text: "Export format" } Label { text: clientSettings.exportFormat; Layout.fillWidth: true } }
                    Field { Caption { text: "Snapshot format" } ComboBox { model: ["JPG", "PNG", "BMP"]; currentIndex: Math.max(0, model.indexOf(clientSettings.snapshotFormat)); onActivated: clientSettings.snapshotFormat = currentText; Layout.fillWidth: true } }
                    Field { Caption { text: "Minutes before alarm" } Number { value: clientSettings.exportBeforeAlarmMinutes; onValueModified: clientSettings.exportBeforeAlarmMinutes = value } }
                    Field { Caption { text: "Minutes after alarm" } Number { value: clientSettings.exportAfterAlarmMinutes; onValueModified: clientSettings.exportAfterAlarmMinutes = value } }
                    CheckBox { text: "Export without standalone player"; checked: clientSettings.exportWithoutStandalonePlayer; onToggled: clientSettings.exportWithoutStandalonePlayer = checked }
                    Field { Caption { text: "Camera image source" } TextField { text: clientSettings.cameraImageSource; onEditingFinished: clientSettings.cameraImageSource = text; Layout.fillWidth: true } }
                    Field { Caption { text: "VCA report folder" } Label { text: clientSettings.getVCAExportPath(); elide: Text.ElideMiddle; Layout.fillWidth: true } }
                }
            }

            Section {
                title: "Alarm notifications"
                ColumnLayout {
                    anchors.fill: parent
                    CheckBox { text: "Show alarm notifications"; checked: clientSettings.showAlarmNotification; onToggled: clientSettings.showAlarmNotification = checked }
                    CheckBox { text: "Show again automatically"; checked: clientSettings.willAutoStartShowAlarmNotification; onToggled: clientSettings.willAutoStartShowAlarmNotification = checked }
                    Field { Caption { text: "After minutes" } Number { value: clientSettings.autoStartShowAlarmNotificationMins; onValueModified: clientSettings.autoStartShowAlarmNotificationMins = value } }
                    Field { Caption { text: "Hidden until" } Label { text: Qt.formatDateTime(clientSettings.showAlarmNotificationExpireTime, "yyyy-MM-dd hh:mm"); Layout.fillWidth: true } }
                    Field { Caption { text: "Suppressed (last station)" } ListText { text: show(clientSettings.disableAlarmNotificationList) } }
                }
            }

            Section {
                title: "Alarm search and charts"
                ColumnLayout {
                    anchors.fill: parent
                    CheckBox { text: "Thumbnails in alarm search"; checked: clientSettings.alarmSearchDisplayMode() === PluginClientSettings.ALARM_SEARCH_THUMBNAIL_MODE; onToggled: clientSettings.setAlarmSearchDisplayMode(checked ? PluginClientSettings.ALARM_SEARCH_THUMBNAIL_MODE : PluginClientSettings.ALARM_SEARCH_LIST_MODE) }
                    CheckBox { text: "Group alarm search results"; checked: clientSettings.alarmSearchGroupMode(); onToggled: clientSettings.setAlarmSearchGroupMode(checked) }
                    CheckBox { text: "TrendMicro event chart"; checked: clientSettings.trendMicroEventSearchChartVisibility(); onToggled: clientSettings.setTrendMicroEventSearchChartVisibility(checked) }
                    CheckBox { text: "Smart VCA event chart"; checked: clientSettings.smartVcaEventSearchChartVisibility(); onToggled: clientSettings.setSmartVcaEventSearchChartVisibility(checked) }
                    CheckBox { text: "General event chart"; checked: clientSettings.generalEventSearchChartVisibility(); onToggled: clientSettings.setGeneralEventSearchChartVisibility(checked) }
                    CheckBox { text: "Lumenvault chart"; checked: clientSettings.lumenvaultSearchChartVisibility(); onToggled: clientSettings.setLumenvaultSearchChartVisibility(checked) }
                    CheckBox { text: "VCA report auto update"; checked: clientSettings.vcaEnableAutoUpdate; onToggled: clientSettings.vcaEnableAutoUpdate = checked }
                    Field { Caption { text: "Update every (min)" } Number { value: clientSettings.vcaAutoUpdateFrequency; onValueModified: clientSettings.vcaAutoUpdateFrequency = value } }
                }
            }

            Section {
                title: "Last login"
                ColumnLayout {
                    anchors.fill: parent
                    Field { Caption { text: "Server" } TextField { text: clientSettings.lastLoginIP; onEditingFinished: clientSettings.lastLoginIP = text; Layout.fillWidth: true } }
                    Field { Caption { text: "Port" } TextField { text: clientSettings.lastLoginPort; onEditingFinished: clientSettings.lastLoginPort = text; Layout.fillWidth: true } }
                    Field { Caption { text: "User" } TextField { text: clientSettings.lastLoginUser; onEditingFinished: clientSettings.lastLoginUser = text; Layout.fillWidth: true } }
                    Field { Caption { text: "Password" } TextField { objectName: "lastLoginPass"; echoMode: TextInput.Password; text: clientSettings.lastLoginPass; onEditingFinished: clientSettings.lastLoginPass = text; Layout.fillWidth: true } }
                    CheckBox { text: "Password is hashed"; checked: clientSettings.lastLoginPasswordHashed; onToggled: clientSettings.lastLoginPasswordHashed = checked }
                    CheckBox { text: "Active Directory"; checked: clientSettings.lastLoginADChecked; onToggled: clientSettings.lastLoginADChecked = checked }
                    CheckBox { text: "Local account"; checked: clientSettings.lastLoginLocalChecked; onToggled: clientSettings.lastLoginLocalChecked = checked }
                    CheckBox { text: "Log in automatically"; checked: clientSettings.lastLoginAutoChecked; onToggled: clientSettings.lastLoginAutoChecked = checked }
                }
            }

            Section {
                title: "Local databases"
                ColumnLayout {
                    anchors.fill: parent
                    Repeater {
                        model: clientSettings.localDBList
                        Label {
                            text: modelData + (clientSettings.localDBType(modelData) === 1 ? "  (backup)" : "  (disk)")
                            Layout.fillWidth: true
                            elide: Text.ElideMiddle
                        }
                    }
                    Label { visible: clientSettings.localDBList.length === 0; text: "(none)"; font.italic: true }
                    Field { Caption { text: "Servers" } ListText { text: show(clientSettings.serverList) } }
                    Field { Caption { text: "NVR installation" } Label { text: clientSettings.isNVR() ? "yes" : "no" } }
                }
            }

            Section {
                title: "GPS"
                ColumnLayout {
                    anchors.fill: parent
                    Field { Caption { text: "Shown on the map" } ListText { text: show(clientSettings.gpsDisplayList) } }
                    Field { Caption { text: "Joystick PT speed" } Label { text: clientSettings.getJoystickPTSpeedRatio().toFixed(2) } }
                }
            }
        }
    }
}
