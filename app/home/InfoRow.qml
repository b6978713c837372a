import QtQuick
import Quizmoor

// One statistic of the home card: icon and label on the left, the value on the right, in
// a light grey box that turns light blue while the mouse is over it.
Rectangle {
    id: root
    property string icon
    property string label
    property string value
    property bool compact: false
    readonly property bool hovered: hover.hovered

    implicitHeight: (compact ? 44 : 50) * Ds.visitorScale
    radius: 10
    color: hovered ? Ds.brandSoft : Ds.fieldFill
    border.width: 1
    border.color: hovered ? Ds.brandSoftBorder : Ds.border
    Behavior on color { ColorAnimation { duration: 160 } }
    Behavior on border.color { ColorAnimation { duration: 160 } }

    HoverHandler {
        id: hover
        acceptedDevices: PointerDevice.Mouse | PointerDevice.TouchPad
    }

    Row {
        anchors.left: parent.left
        anchors.leftMargin: root.compact ? 14 : 16
        anchors.verticalCenter: parent.verticalCenter
        spacing: 10
        DsIcon {
            anchors.verticalCenter: parent.verticalCenter
            name: root.icon
            size: (root.compact ? 18 : 20) * Ds.visitorScale
            color: root.hovered ? Ds.brand : Ds.inkMuted
            Behavior on color { ColorAnimation { duration: 160 } }
        }
        DsText {
            anchors.verticalCenter: parent.verticalCenter
            text: root.label
            textStyle: "body"
            sizeScale: Ds.visitorScale
        }
    }
    DsText {
        anchors.right: parent.right
        anchors.rightMargin: root.compact ? 14 : 16
        anchors.verticalCenter: parent.verticalCenter
        text: root.value
        textStyle: "bodyStrong"
        font.pixelSize: Math.round((root.compact ? 14 : 15) * Ds.visitorScale)
    }
}
