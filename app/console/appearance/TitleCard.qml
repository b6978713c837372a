import QtQuick
import Quizmoor

// The title card: icon, "系统标题" and its description, the title field and "更新标题".
// From 620 wide they share one row (the field takes the free width); narrower the field
// and a full-width button stand under the texts. Typing alone saves nothing.
//   controller: TextController, signal update()
DsCard {
    id: card
    property TextController controller
    signal update()
    readonly property bool wide: width >= 620

    insets: 20

    Item {
        id: content
        width: parent.width
        implicitHeight: card.wide ? 44 : heading.height + 16 + field.height + 12 + button.height

        Item {
            id: heading
            width: card.wide ? tile.width + 12 + texts.implicitWidth : parent.width
            height: Math.max(tile.height, texts.implicitHeight)
            y: card.wide ? (content.height - height) / 2 : 0

            Rectangle {
                id: tile
                width: 40
                height: 40
                radius: 10
                anchors.verticalCenter: parent.verticalCenter
                color: Ds.tone("warning").soft
                DsIcon {
                    anchors.centerIn: parent
                    name: "title"
                    size: 20
                    color: Ds.tone("warning").fg
                }
            }
            Column {
                id: texts
                x: tile.width + 12
                width: card.wide ? implicitWidth : parent.width - x
                anchors.verticalCenter: parent.verticalCenter
                spacing: 2
                DsText {
                    text: "系统标题"
                    textStyle: "subtitle"
                }
                DsText {
                    text: "显示在客户端首页的大标题"
                    textStyle: "caption"
                }
            }
        }

        ConsoleTextField {
            id: field
            objectName: "titleField"
            x: card.wide ? heading.width + 20 : 0
            y: card.wide ? 0 : heading.height + 16
            width: card.wide ? button.x - 12 - x : parent.width
            height: 44
            controller: card.controller
            hint: "Corvane互动答题系统"
            textAlign: Text.AlignLeft
        }

        DsButton {
            id: button
            objectName: "updateTitleButton"
            x: card.wide ? parent.width - width : 0
            y: card.wide ? 0 : field.y + field.height + 12
            width: card.wide ? implicitWidth : parent.width
            label: "更新标题"
            variant: "primary"
            size: "md"
            icon: "check"
            expand: !card.wide
            onPressed: card.update()
        }
    }
}
