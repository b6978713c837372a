import QtQuick
import Quizmoor

// The hidden entry to the console: a transparent 200 x 120 area for the top right corner
// that catches every pointer event inside it. A press held for 500 ms without sliding
// away emits longPressed() while still held. A small pill shows only while a mouse is
// over the area; on a touch screen it never shows.
Item {
    id: root
    // Distance a held pointer may slide before the press stops counting.
    property real slop: 18
    readonly property alias holdTimer: hold
    readonly property bool hovering: hover.hovered

    signal longPressed()

    width: 200
    height: 120

    LongPressTimer {
        id: hold
        thresholdMs: 500
        onTriggered: root.longPressed()
    }

    MouseArea {
        id: area
        anchors.fill: parent
        acceptedButtons: Qt.AllButtons
        property point origin

        onPressed: (mouse) => {
            origin = Qt.point(mouse.x, mouse.y)
            hold.begin()
        }
        onPositionChanged: (mouse) => {
            if (hold.holding && Math.hypot(mouse.x - origin.x, mouse.y - origin.y) > root.slop)
                hold.cancel()
        }
        onReleased: hold.cancel()
        onCanceled: hold.cancel()
        onWheel: (wheel) => wheel.accepted = true
    }

    // Mouse only: touches never hover.
    HoverHandler {
        id: hover
        acceptedDevices: PointerDevice.Mouse | PointerDevice.TouchPad
    }

    Rectangle {
        id: pill
        objectName: "hotCornerPill"
        anchors.top: parent.top
        anchors.right: parent.right
        anchors.margins: 16
        width: pillRow.implicitWidth + 20
        height: 28
        radius: height / 2
        color: Qt.rgba(0.04, 0.05, 0.07, 0.55)
        border.width: 1
        border.color: Qt.rgba(1, 1, 1, 0.16)
        opacity: hover.hovered ? 1 : 0
        visible: opacity > 0
        Behavior on opacity { NumberAnimation { duration: 200 } }

        Row {
            id: pillRow
            anchors.centerIn: parent
            spacing: 6
            DsIcon {
                anchors.verticalCenter: parent.verticalCenter
                name: "settings"
                size: 14
                color: Qt.rgba(1, 1, 1, 0.85)
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: "长按进入后台"
                color: Qt.rgba(1, 1, 1, 0.85)
                font.pixelSize: 12
            }
        }
    }
}
