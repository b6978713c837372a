import QtQuick
import Quizmoor

// The question's picture in the editor: a preview box and the buttons that pick one,
// replace it or remove it; a spinner while a picked file is read and prepared. Side by
// side, or stacked when compact.
//   editor: QuestionEditor; compact; signal pick()
Item {
    id: block
    property QuestionEditor editor
    property bool compact: false
    signal pick()

    readonly property bool has: editor ? editor.hasPicture : false
    readonly property bool busy: editor ? editor.pictureBusy : false

    implicitHeight: compact ? preview.height + 12 + actions.height : Math.max(preview.height, actions.height)

    Rectangle {
        id: preview
        objectName: "editorPicturePreview"
        width: block.compact ? block.width : 200
        height: block.compact ? 160 : 150
        radius: 10
        color: Ds.fieldFill
        border.width: 1
        border.color: Ds.borderStrong

        FittedImage {
            id: fitted
            anchors.fill: parent
            anchors.margins: 6
            visible: block.has
        }
        Binding {
            target: fitted
            when: block.editor !== null
            property: "image"
            value: block.editor ? block.editor.picturePreview : undefined
        }
        Column {
            anchors.centerIn: parent
            visible: !block.has && !block.busy
            spacing: 6
            DsIcon {
                anchors.horizontalCenter: parent.horizontalCenter
                name: "image"
                size: 28
                color: Ds.inkFaint
            }
            DsText {
                anchors.horizontalCenter: parent.horizontalCenter
                text: "暂无图片"
                textStyle: "caption"
            }
        }
        DsSpinner {
            anchors.centerIn: parent
            visible: block.busy
            size: 24
        }
    }

    Column {
        id: actions
        x: block.compact ? 0 : preview.width + 16
        y: block.compact ? preview.height + 12 : 0
        width: block.width - x
        spacing: 10
        Flow {
            width: parent.width
            spacing: 8
            DsButton {
                objectName: "editorPickPicture"
                label: block.has ? "更换图片" : "选择图片"
                icon: "add_photo_alternate"
                variant: DsButtonVariant.secondary
                size: DsButtonSize.md
                enabled: !block.busy
                onPressed: block.pick()
            }
            DsButton {
                objectName: "editorRemovePicture"
                visible: block.has
                label: "移除图片"
                icon: "delete_outline"
                variant: DsButtonVariant.dangerGhost
                size: DsButtonSize.md
                enabled: !block.busy
                onPressed: block.editor.removePicture()
            }
        }
        DsText {
            width: parent.width
            text: "可选 PNG、JPEG、GIF 或 WebP 图片，显示在题干与选项之间；超过 1600 像素的图片会自动缩小。"
            textStyle: "caption"
            wrapMode: Text.Wrap
        }
    }
}
