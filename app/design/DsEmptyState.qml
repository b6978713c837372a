import QtQuick
import QtQuick.Templates as T
import Quizmoor

// DsEmptyState: "nothing here yet" on a white surface that fills the space it is given:
// an inbox circle, a title, a message and an action, centred (scrolls when short of room).
//   title, message; children: the action (usually a DsButton)
Rectangle {
    id: root
    property string title
    property string message
    default property alias action: actionHolder.data

    color: Ds.surface
    radius: 18
    border.width: 1
    border.color: Ds.border
    implicitWidth: 420
    implicitHeight: column.implicitHeight + 40

    Flickable {
        id: flick
        anchors.fill: parent
        anchors.margins: 20
        contentWidth: width
        contentHeight: Math.max(column.implicitHeight, height)
        boundsBehavior: Flickable.StopAtBounds
        interactive: contentHeight > height
        clip: interactive

        Column {
            id: column
            width: flick.width
            y: Math.max(0, (flick.contentHeight - implicitHeight) / 2)
            spacing: 0

            Rectangle {
                anchors.horizontalCenter: parent.horizontalCenter
                width: 64
                height: 64
                radius: 32
                color: Ds.fill
                DsIcon {
                    anchors.centerIn: parent
                    name: "inbox"
                    size: 28
                    color: Ds.inkFaint
                }
            }
            Item { width: 1; height: 20 }
            DsText {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: root.title
                textStyle: "title"
                wrapMode: Text.Wrap
            }
            Item { width: 1; height: 8 }
            DsText {
                anchors.horizontalCenter: parent.horizontalCenter
                width: Math.min(380, parent.width)
                horizontalAlignment: Text.AlignHCenter
                text: root.message
                textStyle: "caption"
                wrapMode: Text.Wrap
                visible: text.length > 0
            }
            Item { width: 1; height: 20; visible: actionHolder.children.length > 0 }
            Item {
                id: actionHolder
                anchors.horizontalCenter: parent.horizontalCenter
                readonly property Item first: children.length > 0 ? children[0] : null
                width: first ? Math.min(first.implicitWidth, column.width) : 0
                height: first ? first.implicitHeight : 0
                onFirstChanged: if (first) first.anchors.fill = actionHolder
            }
        }
        T.ScrollBar.vertical: DsScrollBar {}
    }
}
