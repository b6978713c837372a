import QtQuick
import Quizmoor

// The upgrade card of the About tab: check, download with progress and cancel, install.
// It only shows the flow's state and forwards presses to it.
Rectangle {
    id: card
    required property UpgradeFlow flow
    readonly property bool narrow: width < 360

    implicitWidth: 520
    implicitHeight: column.implicitHeight + 40
    radius: 18
    color: Ds.fieldFill
    border.width: 1
    border.color: Ds.border

    Column {
        id: column
        x: 20
        y: 20
        width: parent.width - 40
        spacing: 12

        // Header: icon, title and version; the check button at the right, or under it
        // at full width on a narrow card.
        Item {
            width: parent.width
            implicitHeight: !checkButton.visible ? head.height
                          : card.narrow ? head.height + 12 + checkButton.height : Math.max(head.height, checkButton.height)
            Row {
                id: head
                spacing: 12
                width: card.narrow || !checkButton.visible ? parent.width : parent.width - checkButton.width - 16
                y: card.narrow ? 0 : (parent.height - height) / 2
                Rectangle {
                    width: 40
                    height: 40
                    radius: Ds.radiusMd
                    color: Ds.tone("brand").soft
                    DsIcon {
                        anchors.centerIn: parent
                        name: "system_update"
                        size: 20
                        color: Ds.brand
                    }
                }
                Column {
                    anchors.verticalCenter: parent.verticalCenter
                    width: head.width - 52
                    DsText {
                        width: parent.width
                        text: "软件升级"
                        textStyle: "subtitle"
                        elide: Text.ElideRight
                    }
                    DsText {
                        width: parent.width
                        text: "当前版本 v" + card.flow.version
                        textStyle: "caption"
                        elide: Text.ElideRight
                    }
                }
            }
            DsButton {
                id: checkButton
                objectName: "upgradeCheck"
                visible: card.flow.updatesOn
                variant: "secondary"
                size: "sm"
                icon: "refresh"
                label: card.flow.checkBusy ? "检查中…" : "检查更新"
                enabled: card.flow.checkEnabled
                width: card.narrow ? parent.width : implicitWidth
                x: card.narrow ? 0 : parent.width - width
                y: card.narrow ? head.height + 12 : (parent.height - height) / 2
                onPressed: card.flow.checkUpdate(false)
            }
        }

        // The state's line, with the update or install button at the right.
        Item {
            width: parent.width
            implicitHeight: Math.max(message.height, action.visible ? action.height : 0)
            DsText {
                id: message
                objectName: "upgradeMessage"
                width: parent.width - (action.visible ? action.width + 16 : 0)
                y: (parent.height - height) / 2
                text: card.flow.updatesOn ? card.flow.cardMessage : card.flow.offMessage
                textStyle: "body"
                color: card.flow.failed ? Ds.danger : Ds.inkMuted
                wrapMode: Text.Wrap
            }
            DsButton {
                id: action
                objectName: "upgradeAction"
                visible: card.flow.canUpdate || card.flow.canInstall
                anchors.right: parent.right
                y: (parent.height - height) / 2
                variant: "primary"
                size: "sm"
                icon: card.flow.canInstall ? "install_desktop" : "download"
                label: card.flow.canInstall ? "立即安装" : "立即更新"
                onPressed: card.flow.canInstall ? card.flow.installDownloadedPackage() : card.flow.downloadAndInstallUpgrade()
            }
        }

        // The running download.
        Column {
            width: parent.width
            visible: card.flow.downloading
            spacing: 12
            UpgradeProgress {
                width: parent.width
                indeterminate: !card.flow.totalKnown
                value: card.flow.downloadProgress
            }
            Row {
                spacing: 14
                DsButton {
                    objectName: "upgradeCancel"
                    variant: "secondary"
                    size: "sm"
                    icon: "close"
                    label: "取消下载"
                    onPressed: card.flow.cancelUpgradeDownload()
                }
                DsText {
                    anchors.verticalCenter: parent.verticalCenter
                    text: card.flow.sizeText
                    textStyle: "caption"
                }
            }
        }

        // The installer is being started.
        Row {
            visible: card.flow.installing
            spacing: 10
            DsSpinner {
                anchors.verticalCenter: parent.verticalCenter
                size: 18
                stroke: 2
            }
            DsText {
                anchors.verticalCenter: parent.verticalCenter
                text: "正在安装…"
                textStyle: "body"
            }
        }
    }
}
