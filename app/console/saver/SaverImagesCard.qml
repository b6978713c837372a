import QtQuick
import Quizmoor

// The saver picture section: a light panel with a header (icon, "屏保图片" with a count
// badge, the description and "上传图片" — at the right from 520 wide, below and full
// width otherwise) and, 16 below, the grid or, with no picture, an empty panel.
//   paths, signal upload(), signal remove(string path)
Rectangle {
    id: section
    property var paths: []
    signal upload()
    signal remove(string path)
    readonly property bool wide: width >= 520

    implicitHeight: body.implicitHeight + 32
    radius: 16
    color: "#FAFBFC"
    border.width: 1
    border.color: Ds.border

    Column {
        id: body
        x: 16
        y: 16
        width: parent.width - 32
        spacing: 16

        Item {
            width: parent.width
            implicitHeight: section.wide ? Math.max(heading.height, button.height)
                                         : heading.height + 14 + button.height

            Item {
                id: heading
                width: section.wide ? button.x - 16 : parent.width
                height: Math.max(tile.height, texts.implicitHeight)
                y: section.wide ? (parent.height - height) / 2 : 0
                Rectangle {
                    id: tile
                    width: 40
                    height: 40
                    radius: 10
                    anchors.verticalCenter: parent.verticalCenter
                    color: Ds.tone("warning").soft
                    DsIcon {
                        anchors.centerIn: parent
                        name: "add_photo_alternate"
                        size: 20
                        color: Ds.tone("warning").fg
                    }
                }
                Column {
                    id: texts
                    x: tile.width + 12
                    width: parent.width - x
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 2
                    Row {
                        spacing: 8
                        DsText {
                            anchors.verticalCenter: parent.verticalCenter
                            text: "屏保图片"
                            textStyle: "subtitle"
                        }
                        DsBadge {
                            objectName: "saverCountBadge"
                            anchors.verticalCenter: parent.verticalCenter
                            label: section.paths.length + " 张"
                            tone: "warning"
                            dense: true
                        }
                    }
                    DsText {
                        width: parent.width
                        text: "上传自定义图片用于屏保轮播，支持多选"
                        textStyle: "caption"
                        wrapMode: Text.Wrap
                    }
                }
            }
            DsButton {
                id: button
                objectName: "uploadSaverButton"
                x: section.wide ? parent.width - width : 0
                y: section.wide ? (parent.height - height) / 2 : heading.height + 14
                width: section.wide ? implicitWidth : parent.width
                label: "上传图片"
                variant: "primary"
                size: "md"
                icon: "file_upload"
                expand: !section.wide
                onPressed: section.upload()
            }
        }

        Rectangle {
            objectName: "saverEmptyPanel"
            visible: section.paths.length === 0
            width: parent.width
            height: visible ? emptyTexts.implicitHeight + 48 : 0
            radius: 12
            color: Ds.surface
            border.width: 1
            border.color: Ds.border
            Column {
                id: emptyTexts
                anchors.centerIn: parent
                width: parent.width - 32
                spacing: 6
                DsIcon {
                    anchors.horizontalCenter: parent.horizontalCenter
                    name: "add_photo_alternate"
                    size: 36
                    color: Ds.inkFaint
                }
                DsText {
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    text: "尚未上传屏保图片"
                    textStyle: "bodyStrong"
                }
                DsText {
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    text: "开启屏保后将仅显示全屏时钟，点击「上传图片」添加"
                    textStyle: "caption"
                    wrapMode: Text.Wrap
                }
            }
        }

        SaverGrid {
            objectName: "saverGrid"
            visible: section.paths.length > 0
            width: parent.width
            paths: section.paths
            onRemove: path => section.remove(path)
        }
    }
}
