import QtQuick
import Quizmoor

// The upgrade dialog's body: a light framed box for the download, the finished download or
// the error; nothing in the other states.
Rectangle {
    id: panel
    required property UpgradeFlow flow
    readonly property bool downloading: flow.panelDownload
    readonly property bool done: flow.panelDone
    readonly property bool failed: flow.panelError

    visible: downloading || done || failed
    implicitHeight: visible ? content.implicitHeight + 28 : 0
    radius: 14
    color: failed ? Ds.dangerSoft : Ds.fieldFill
    border.width: 1
    border.color: failed ? Ds.dangerSoftBorder : Ds.border

    Column {
        id: content
        x: 16
        y: 14
        width: parent.width - 32
        spacing: 10

        // Icon and line of text; the percentage at the right while downloading.
        Item {
            width: parent.width
            implicitHeight: Math.max(22, line.implicitHeight)
            DsIcon {
                id: glyph
                anchors.verticalCenter: parent.verticalCenter
                size: 20
                name: panel.downloading ? "download"
                      : panel.done ? "check_circle" : "error_outline"
                color: panel.downloading ? Ds.brand
                       : panel.done ? Ds.tone("success").fg : Ds.danger
            }
            DsText {
                id: line
                anchors.verticalCenter: parent.verticalCenter
                x: glyph.width + 10
                width: parent.width - x - (percent.visible ? percent.width + 12 : 0)
                textStyle: "bodyStrong"
                wrapMode: Text.Wrap
                color: panel.failed ? Ds.danger : Ds.ink
                text: panel.downloading ? "正在下载安装包…"
                      : panel.done ? "安装包已下载完成" : panel.flow.upgradeMessage
            }
            DsText {
                id: percent
                objectName: "upgradePercent"
                anchors.verticalCenter: parent.verticalCenter
                anchors.right: parent.right
                visible: panel.downloading && text.length > 0
                textStyle: "bodyStrong"
                color: Ds.brand
                text: panel.flow.percentText
            }
        }

        UpgradeProgress {
            width: parent.width
            visible: panel.downloading
            indeterminate: !panel.flow.totalKnown
            value: panel.flow.downloadProgress
        }

        DsText {
            width: parent.width
            visible: panel.downloading
            horizontalAlignment: Text.AlignRight
            textStyle: "caption"
            text: panel.flow.sizeText
        }
    }
}
