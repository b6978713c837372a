import QtQuick
import Quizmoor

// The current background card: a preview of the background with a "当前使用" tag, its
// explanation, "上传本地图片" and a note. From 620 wide the preview (340 × 191) stands at
// the left with the texts beside it; narrower it spans the card at 16:9, texts below.
//   current: asset name or file path, signal upload()
DsCard {
    id: card
    property string current
    signal upload()
    readonly property bool wide: width >= 620

    insets: 20

    Item {
        width: parent.width
        implicitHeight: card.wide ? Math.max(preview.height, texts.implicitHeight)
                                  : preview.height + 20 + texts.implicitHeight

        PictureTile {
            id: preview
            objectName: "backgroundPreview"
            width: card.wide ? 340 : parent.width
            height: card.wide ? 191 : width * 9 / 16
            path: card.current
            radius: 12

            Rectangle {
                x: 10
                y: parent.height - height - 10
                width: tag.implicitWidth + 16
                height: 24
                radius: 6
                color: "#99000000"
                Row {
                    id: tag
                    anchors.centerIn: parent
                    spacing: 4
                    DsIcon {
                        anchors.verticalCenter: parent.verticalCenter
                        name: "check_circle"
                        size: 13
                        color: "#FFFFFF"
                    }
                    DsText {
                        anchors.verticalCenter: parent.verticalCenter
                        text: "当前使用"
                        textStyle: "label"
                        color: "#FFFFFF"
                    }
                }
            }
        }

        Column {
            id: texts
            x: card.wide ? preview.width + 24 : 0
            y: card.wide ? 0 : preview.height + 20
            width: parent.width - x
            DsText {
                width: parent.width
                text: "当前背景"
                textStyle: "title"
            }
            DsText {
                width: parent.width
                topPadding: 6
                text: "答题页与客户端首页共用的背景图。建议使用与屏幕方向一致的高清图片（横屏 1920 × 1080，竖屏 1080 × 1920）以获得最佳显示效果。"
                textStyle: "body"
                wrapMode: Text.Wrap
            }
            Item { width: 1; height: 20 }
            DsButton {
                objectName: "uploadBackgroundButton"
                label: "上传本地图片"
                variant: "primary"
                size: "md"
                icon: "file_upload"
                onPressed: card.upload()
            }
            Item { width: 1; height: 16 }
            DsHintBar {
                width: parent.width
                tone: "neutral"
                icon: "info_outline"
                text: "支持 JPG / PNG 格式，上传后立即生效"
            }
        }
    }
}
