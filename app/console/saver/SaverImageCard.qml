import QtQuick
import Quizmoor

// One saver picture: the picture fills the tile (corners 9; a broken picture shows the
// fallback). A round delete button sits 6 from the top-right corner, dark and
// translucent; while the pointer is over the tile it turns red and the tile's border
// light red. Pressing it deletes at once, without asking.
//   path, signal remove()
Item {
    id: card
    property string path
    signal remove()
    readonly property bool hovered: hover.hovered

    HoverHandler { id: hover }

    PictureTile {
        anchors.fill: parent
        path: card.path
        radius: 9
    }
    Rectangle {
        anchors.fill: parent
        radius: 9
        color: "transparent"
        border.width: 1
        border.color: card.hovered ? Ds.dangerSoftBorder : Ds.border
        Behavior on border.color { ColorAnimation { duration: 180 } }
    }
    Rectangle {
        objectName: "deleteSaverImage"
        x: parent.width - width - 6
        y: 6
        width: 34
        height: 34
        radius: 17
        color: card.hovered ? Ds.danger : "#8C16191F"
        Behavior on color { ColorAnimation { duration: 120 } }
        DsIcon {
            anchors.centerIn: parent
            name: "delete_outline"
            size: 18
            color: "#FFFFFF"
        }
        DsTap {
            anchors.fill: parent
            semanticLabel: "删除屏保图片"
            onTap: card.remove()
        }
    }
}
