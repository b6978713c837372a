import QtQuick
import Quizmoor

// One tile of the built-in background grid. The current background has a 2-wide blue
// border and a blue veil with a white check; another tile has a grey border that turns
// light blue under the pointer, with a dark veil and an eye icon. A tap chooses it (also
// when it is already current).
//   assetName, current, signal chosen()
Item {
    id: card
    property string assetName
    property bool current: false
    readonly property bool hovered: tap.hovered
    readonly property bool pressed: tap.pressed
    signal chosen()

    PictureTile {
        anchors.fill: parent
        path: card.assetName
        radius: 8
    }
    Rectangle {
        anchors.fill: parent
        radius: 8
        color: card.current ? "#592E64F0" : "#66000000"
        opacity: card.current || card.hovered ? 1 : 0
        visible: opacity > 0
        Behavior on opacity { NumberAnimation { duration: 150 } }
        DsIcon {
            anchors.centerIn: parent
            name: card.current ? "check_circle" : "visibility"
            size: card.current ? 40 : 28
            color: "#FFFFFF"
        }
    }
    Rectangle {
        anchors.fill: parent
        radius: 8
        color: "transparent"
        border.width: card.current ? 2 : 1
        border.color: card.current ? Ds.brand : card.hovered ? "#8DAAF6" : Ds.borderStrong
        Behavior on border.color { ColorAnimation { duration: 150 } }
    }
    DsTap {
        id: tap
        anchors.fill: parent
        semanticLabel: "背景图片"
        onTap: card.chosen()
    }
}
