import QtQuick
import Quizmoor

// The emblem at the top of the result: pops in; when passed a halo keeps growing out of it.
Item {
    id: badge
    property bool passed: false
    property color color: Ds.brand
    property color fill: Ds.brandSoft
    property color outline: Ds.brandSoftBorder

    implicitWidth: 96
    implicitHeight: 96

    // The halo: an outline that grows to 1.5 times the emblem while fading out.
    Rectangle {
        id: halo
        anchors.centerIn: parent
        width: 64
        height: 64
        radius: 32
        color: "transparent"
        border.width: 2
        border.color: Qt.rgba(badge.color.r, badge.color.g, badge.color.b, 0.9)
        visible: badge.passed
        opacity: 0

        ParallelAnimation {
            id: haloController
            running: badge.passed && badge.visible
            loops: Animation.Infinite
            NumberAnimation { target: halo; property: "scale"; from: 1; to: 1.5; duration: 1800; easing.type: Easing.OutCubic }
            NumberAnimation { target: halo; property: "opacity"; from: 0.5; to: 0; duration: 1800; easing.type: Easing.OutCubic }
        }
    }

    Rectangle {
        id: emblem
        anchors.centerIn: parent
        width: 64
        height: 64
        radius: 32
        color: badge.fill
        border.width: 1
        border.color: badge.outline

        // Pops in from 40 % when the result appears.
        NumberAnimation on scale {
            from: 0.4
            to: 1
            duration: 480
            easing.type: Easing.OutBack
        }

        DsIcon {
            anchors.centerIn: parent
            name: badge.passed ? "verified" : "emoji_events"
            size: 30
            color: badge.color
        }
    }
}
