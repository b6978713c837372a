import QtQuick
import QtQuick.Templates as T
import Quizmoor

// DsFilePicker: the touch-sized file picker over the whole window (where the platform has
// no file dialog of its own). Draws a FilePickerLogic: the places bar ("文档" and one
// entry per removable drive), the folder's rows (folders first, then the files the filter
// allows, with size and date), the file name when saving, and "取消" / "打开" or "保存".
//   logic: the FilePickerLogic (required); the caller opens the popup and destroys it
//   once logic.finished has been emitted.
T.Popup {
    id: root
    required property FilePickerLogic logic

    readonly property real windowWidth: parent ? parent.width : 0
    // Above the on-screen keyboard while it is open.
    readonly property real windowHeight: (parent ? parent.height : 0) - OnScreenKeyboard.inset
    readonly property bool compact: windowWidth < 600
    readonly property real inset: compact ? 0 : 24
    readonly property real pad: compact ? 16 : 24

    objectName: "filePicker"
    parent: T.Overlay.overlay
    modal: true
    focus: true
    closePolicy: T.Popup.CloseOnEscape
    padding: 0
    margins: -1
    x: inset + Math.max(0, (windowWidth - 2 * inset - width) / 2)
    y: inset
    width: Math.min(1100, windowWidth - 2 * inset)
    height: windowHeight - 2 * inset
    onClosed: logic.cancel() // Escape; nothing once answered

    T.Overlay.modal: Rectangle { color: "#8A000000" }

    background: Item {
        DsElevation {
            anchors.fill: parent
            radius: root.compact ? 0 : 24
            shadows: DsShadow.dialog
            opaqueBox: true
            visible: !root.compact
        }
        Rectangle {
            anchors.fill: parent
            radius: root.compact ? 0 : 24
            color: Ds.surface
        }
    }

    contentItem: Item {
        // Header: icon tile, title, close.
        Item {
            id: header
            width: parent.width
            height: 24 + 44 + 16
            Rectangle {
                id: tile
                x: root.pad
                y: 24
                width: 44
                height: 44
                radius: 10
                color: Ds.brandSoft
                DsIcon {
                    anchors.centerIn: parent
                    name: root.logic.saving ? "save_alt" : "folder_open"
                    size: 21
                    color: Ds.brand
                }
            }
            DsText {
                x: tile.x + tile.width + 12
                anchors.verticalCenter: tile.verticalCenter
                width: Math.max(0, parent.width - x - root.pad - closeButton.width - 8)
                text: root.logic.title
                textStyle: "title"
                font.pixelSize: 18
                elide: Text.ElideRight
            }
            DsIconButton {
                id: closeButton
                objectName: "filePickerClose"
                x: parent.width - root.pad - width
                anchors.verticalCenter: tile.verticalCenter
                icon: "close"
                size: 40
                tooltip: "取消"
                onTap: root.logic.cancel()
            }
        }

        // Places: the documents folder and the drives.
        Flickable {
            id: placesBar
            y: header.height
            x: root.pad
            width: parent.width - 2 * root.pad
            height: 56
            contentWidth: placesRow.width
            flickableDirection: Flickable.HorizontalFlick
            boundsBehavior: Flickable.StopAtBounds
            clip: true
            Row {
                id: placesRow
                spacing: 10
                Repeater {
                    model: root.logic.places
                    delegate: Rectangle {
                        id: chip
                        required property var modelData
                        required property int index
                        readonly property bool current: index === root.logic.currentPlace
                        objectName: "place_" + index
                        width: chipContent.width + 36
                        height: 56
                        radius: 14
                        color: current ? Ds.brand : (chipTap.pressed ? Ds.borderStrong : Ds.fill)
                        Row {
                            id: chipContent
                            anchors.centerIn: parent
                            spacing: 8
                            DsIcon {
                                anchors.verticalCenter: parent.verticalCenter
                                name: chip.modelData.drive ? "usb" : "folder"
                                size: 22
                                color: chip.current ? "#FFFFFF" : Ds.inkSecondary
                            }
                            DsText {
                                anchors.verticalCenter: parent.verticalCenter
                                text: chip.modelData.name
                                textStyle: "subtitle"
                                color: chip.current ? "#FFFFFF" : Ds.ink
                            }
                        }
                        DsTap {
                            id: chipTap
                            anchors.fill: parent
                            semanticLabel: chip.modelData.name
                            onTap: root.logic.choosePlace(chip.index)
                        }
                    }
                }
            }
        }

        // Where we are, and one level up.
        Item {
            id: pathRow
            y: placesBar.y + placesBar.height + 12
            x: root.pad
            width: parent.width - 2 * root.pad
            height: 56
            Rectangle {
                id: upButton
                objectName: "filePickerUp"
                width: 56
                height: 56
                radius: 12
                color: upTap.pressed ? Ds.borderStrong : Ds.fill
                opacity: root.logic.canGoUp ? 1 : 0.4
                DsIcon {
                    anchors.centerIn: parent
                    name: "arrow_upward"
                    size: 24
                    color: Ds.ink
                }
                DsTap {
                    id: upTap
                    anchors.fill: parent
                    enabled: root.logic.canGoUp
                    semanticLabel: "上一级"
                    onTap: root.logic.goUp()
                }
            }
            DsText {
                x: upButton.width + 12
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - x
                text: root.logic.location
                textStyle: "bodyStrong"
                elide: Text.ElideMiddle
            }
        }

        // A short notice (a drive pulled out, a folder gone).
        Rectangle {
            id: noticeBar
            objectName: "filePickerNotice"
            y: pathRow.y + pathRow.height + (visible ? 8 : 0)
            x: root.pad
            width: parent.width - 2 * root.pad
            height: visible ? 44 : 0
            visible: root.logic.notice.length > 0
            radius: 10
            color: Ds.tone("warning").soft
            DsHintBar {
                anchors.verticalCenter: parent.verticalCenter
                x: 14
                width: parent.width - 28
                text: root.logic.notice
                icon: "warning_amber"
                tone: "warning"
            }
        }

        // The rows.
        Rectangle {
            id: listBox
            y: noticeBar.y + noticeBar.height + 12
            x: root.pad
            width: parent.width - 2 * root.pad
            height: footer.y - y - 12
            radius: 14
            color: Ds.surface
            border.width: 1
            border.color: Ds.border
            clip: true

            ListView {
                id: rows
                objectName: "filePickerRows"
                anchors.fill: parent
                anchors.margins: 1
                model: root.logic.entries
                boundsBehavior: Flickable.StopAtBounds
                T.ScrollBar.vertical: DsScrollBar {}
                delegate: Item {
                    id: row
                    required property var modelData
                    required property int index
                    objectName: "entry_" + modelData.name
                    width: ListView.view.width
                    height: 64
                    Rectangle {
                        anchors.fill: parent
                        color: row.modelData.chosen ? Ds.brandSoft : (rowTap.pressed ? Ds.fill : "transparent")
                    }
                    DsIcon {
                        id: rowIcon
                        x: 16
                        anchors.verticalCenter: parent.verticalCenter
                        name: row.modelData.folder ? "folder" : (row.modelData.image ? "image" : "description")
                        size: 28
                        color: row.modelData.folder ? "#E0A100" : Ds.brand
                    }
                    Column {
                        x: rowIcon.x + rowIcon.width + 14
                        anchors.verticalCenter: parent.verticalCenter
                        width: parent.width - x - 56
                        DsText {
                            width: parent.width
                            text: row.modelData.name
                            textStyle: "bodyStrong"
                            font.pixelSize: 15
                            elide: Text.ElideMiddle
                        }
                        DsText {
                            width: parent.width
                            text: row.modelData.detail
                            textStyle: "caption"
                            elide: Text.ElideRight
                        }
                    }
                    DsIcon {
                        x: parent.width - 16 - width
                        anchors.verticalCenter: parent.verticalCenter
                        name: row.modelData.folder ? "chevron_right"
                                                   : (row.modelData.chosen ? "check_circle" : "radio_button_unchecked")
                        size: 24
                        visible: row.modelData.folder || !root.logic.saving
                        color: row.modelData.chosen ? Ds.brand : Ds.inkFaint
                    }
                    DsDivider {
                        anchors.bottom: parent.bottom
                        x: 16
                        width: parent.width - 32
                    }
                    DsTap {
                        id: rowTap
                        anchors.fill: parent
                        semanticLabel: row.modelData.name
                        onTap: root.logic.tapEntry(row.index)
                    }
                }
            }
            DsText {
                anchors.centerIn: parent
                visible: rows.count === 0
                text: root.logic.emptyText
                textStyle: "body"
                color: Ds.inkMuted
            }
        }

        // The file name (saving), the choice and the answers.
        Column {
            id: footer
            x: root.pad
            y: parent.height - height - root.pad
            width: parent.width - 2 * root.pad
            spacing: 10
            Column {
                width: parent.width
                spacing: 6
                visible: root.logic.saving
                DsText {
                    text: "文件名"
                    textStyle: "label"
                }
                DsTextField {
                    id: nameField
                    objectName: "filePickerName"
                    width: parent.width
                    height: 56
                    text: root.logic.fileName
                    onChanged: value => root.logic.fileName = value
                }
                DsHintBar {
                    width: parent.width
                    visible: root.logic.replacing
                    text: "已有同名文件，保存将替换它"
                    icon: "warning_amber"
                    tone: "warning"
                }
            }
            Item {
                width: parent.width
                height: 56
                DsText {
                    anchors.verticalCenter: parent.verticalCenter
                    width: Math.max(0, parent.width - buttons.width - 12)
                    visible: root.logic.multiple
                    text: root.logic.chosenCount > 0 ? "已选 " + root.logic.chosenCount + " 个文件" : "点按文件选择，可选多个"
                    textStyle: "caption"
                    elide: Text.ElideRight
                }
                Row {
                    id: buttons
                    anchors.right: parent.right
                    spacing: 12
                    readonly property real each: root.compact ? (footer.width - 12) / 2 : 160
                    DsButton {
                        objectName: "filePickerCancel"
                        width: buttons.each
                        height: 56
                        label: "取消"
                        variant: DsButtonVariant.secondary
                        size: DsButtonSize.lg
                        onPressed: root.logic.cancel()
                    }
                    DsButton {
                        objectName: "filePickerAccept"
                        width: buttons.each
                        height: 56
                        label: root.logic.saving ? "保存" : "打开"
                        variant: DsButtonVariant.primary
                        size: DsButtonSize.lg
                        enabled: root.logic.canAccept
                        onPressed: root.logic.accept()
                    }
                }
            }
        }
    }
}
