import QtQuick
import Quizmoor

// The bank tab's "题库同步" card while the bank follows a published source: the title
// with the state badge and "立即检查" and "设置"; the source, the signed version the bank
// holds (with its publication and expiry) and the last check (in the danger tone when it
// failed), side by side from an inner width of 820, stacked below; what the last update
// left out of the workbook; this station's id and public key for the publisher to enrol;
// and why the tab's editing is off.
//   sync: BankSyncCard
DsCard {
    id: strip
    property BankSyncCard sync

    readonly property bool checking: sync ? sync.checking : false
    readonly property bool failed: sync ? sync.lastCheckFailed : false

    radius: 18
    insets: 0

    component InfoItem: Column {
        id: info
        property string label
        property string value
        property string note
        property bool wraps: false
        property color valueColor: Ds.ink
        spacing: 2
        DsText {
            text: info.label
            textStyle: "caption"
            color: Ds.inkMuted
        }
        DsText {
            width: parent.width
            text: info.value
            textStyle: "bodyStrong"
            color: info.valueColor
            // A result in words may be long: it wraps; an address keeps one line.
            wrapMode: info.wraps ? Text.Wrap : Text.NoWrap
            maximumLineCount: info.wraps ? 4 : 1
            elide: info.wraps ? Text.ElideRight : Text.ElideMiddle
        }
        DsText {
            width: parent.width
            visible: info.note.length > 0
            text: info.note
            textStyle: "caption"
            color: Ds.inkMuted
            wrapMode: Text.Wrap
        }
    }

    Item {
        id: inner
        readonly property real innerWidth: strip.width - 40
        readonly property bool wide: innerWidth >= 820
        implicitWidth: 820
        implicitHeight: hint.y + hint.height + 16

        Row {
            id: title
            x: 20
            y: 16 + (Math.max(height, buttons.height) - height) / 2
            spacing: 12
            Item {
                width: 36
                height: 36
                Rectangle {
                    anchors.fill: parent
                    radius: 10
                    color: Ds.tone("brand").soft
                }
                DsIcon {
                    anchors.centerIn: parent
                    name: "sync"
                    size: 20
                    color: Ds.tone("brand").fg
                    visible: !strip.checking
                }
                DsSpinner {
                    anchors.centerIn: parent
                    size: 18
                    stroke: 2
                    visible: strip.checking
                }
            }
            DsText {
                anchors.verticalCenter: parent.verticalCenter
                text: "题库同步"
                textStyle: "title"
            }
            DsBadge {
                objectName: "bankSyncBadge"
                anchors.verticalCenter: parent.verticalCenter
                label: strip.checking ? "检查中" : strip.failed ? "检查失败" : "自动同步中"
                tone: strip.checking ? "brand" : strip.failed ? "danger" : "success"
            }
        }

        Row {
            id: buttons
            x: 20 + inner.innerWidth - width
            y: 16 + (Math.max(title.height, height) - height) / 2
            spacing: 12
            visible: inner.innerWidth >= title.width + width + 24
            DsButton {
                objectName: "bankSyncCheck"
                label: strip.checking ? "正在检查…" : "立即检查"
                icon: "refresh"
                variant: DsButtonVariant.secondary
                size: DsButtonSize.sm
                enabled: !strip.checking
                onPressed: strip.sync.checkNow()
            }
            DsButton {
                objectName: "bankSyncSettings"
                label: "设置"
                icon: "settings"
                variant: DsButtonVariant.secondary
                size: DsButtonSize.sm
                onPressed: strip.sync.openSettings()
            }
        }

        // Narrow: the buttons get a row of their own under the title.
        Row {
            id: narrowButtons
            x: 20
            y: title.y + title.height + 12
            spacing: 12
            visible: !buttons.visible
            DsButton {
                label: strip.checking ? "正在检查…" : "立即检查"
                icon: "refresh"
                variant: DsButtonVariant.secondary
                size: DsButtonSize.sm
                enabled: !strip.checking
                onPressed: strip.sync.checkNow()
            }
            DsButton {
                label: "设置"
                icon: "settings"
                variant: DsButtonVariant.secondary
                size: DsButtonSize.sm
                onPressed: strip.sync.openSettings()
            }
        }

        Grid {
            id: facts
            x: 20
            y: (narrowButtons.visible ? narrowButtons.y + narrowButtons.height : 16 + Math.max(title.height, buttons.height)) + 14
            width: inner.innerWidth
            columns: inner.wide ? 3 : 1
            columnSpacing: 24
            rowSpacing: 10
            readonly property real cell: inner.wide ? (width - 2 * columnSpacing) / 3 : width
            InfoItem {
                objectName: "bankSyncSource"
                width: facts.cell
                label: "同步源"
                value: strip.sync ? strip.sync.source : ""
            }
            InfoItem {
                objectName: "bankSyncVersion"
                width: facts.cell
                label: "当前版本"
                value: strip.sync ? strip.sync.versionText : ""
                note: strip.sync ? strip.sync.publishedText : ""
            }
            InfoItem {
                objectName: "bankSyncLastCheck"
                width: facts.cell
                label: "最近检查"
                wraps: true
                value: strip.sync ? strip.sync.lastCheckText : ""
                valueColor: strip.failed ? Ds.tone("danger").fg : Ds.ink
            }
        }

        DsHintBar {
            id: notes
            objectName: "bankSyncImportNotes"
            x: 20
            y: facts.y + facts.height + (visible ? 14 : 0)
            width: inner.innerWidth
            height: visible ? implicitHeight : 0
            visible: text.length > 0
            icon: "warning"
            tone: "warning"
            text: strip.sync ? strip.sync.importNotesText : ""
        }

        // This station as the publisher enrols it: its id, and its public key line to copy
        // into the list of enrolled stations.
        Item {
            id: station
            objectName: "bankSyncStation"
            x: 20
            y: notes.y + notes.height + (visible ? 14 : 0)
            width: inner.innerWidth
            visible: strip.sync !== null && strip.sync.stationId.length > 0
            height: !visible ? 0 : inner.wide ? Math.max(stationText.height, remake.height) : remake.y + remake.height
            Column {
                id: stationText
                width: parent.width - (inner.wide ? remake.width + 16 : 0)
                spacing: 2
                DsText {
                    text: "终端编号 " + (strip.sync ? strip.sync.stationId : "")
                    textStyle: "caption"
                    color: Ds.inkMuted
                }
                TextEdit {
                    objectName: "bankSyncStationKey"
                    width: parent.width
                    text: strip.sync ? strip.sync.stationKeyLine : ""
                    readOnly: true
                    selectByMouse: true
                    wrapMode: TextEdit.WrapAnywhere
                    font.family: "monospace"
                    font.pixelSize: 13
                    color: Ds.ink
                }
            }
            DsButton {
                id: remake
                objectName: "bankSyncRemakeKey"
                x: inner.wide ? parent.width - width : 0
                y: inner.wide ? (parent.height - height) / 2 : stationText.height + 8
                label: "重新生成终端密钥"
                icon: "vpn_key"
                variant: DsButtonVariant.secondary
                size: DsButtonSize.sm
                onPressed: strip.sync.remakeStationKey()
            }
        }

        DsHintBar {
            id: hint
            objectName: "bankSyncManaged"
            x: 20
            y: station.y + station.height + 14
            width: inner.innerWidth
            icon: "lock_outline"
            text: "题库由同步源统一管理：新增、编辑、删除、导入和清空已停用，导出仍可使用"
        }
    }
}
