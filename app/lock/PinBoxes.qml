pragma ComponentBehavior: Bound
import QtQuick
import Quizmoor

// The six entry boxes of the PIN dialog. Box i is filled while i < filled; the accent is
// brand blue, red while `error`. shake() moves the row sideways in a shake that dies away
// over 420 ms.
Item {
    id: root
    property int filled: 0
    property bool error: false
    // Shake progress, 0 to 1 while shaking.
    property real shakeProgress: 0
    readonly property color accent: error ? Ds.danger : Ds.brand
    readonly property real boxWidth: Math.max(24, Math.min(40, (width - 40) / 6))
    readonly property real boxHeight: boxWidth * 46 / 40
    readonly property real shakeOffset: Math.sin(5 * Math.PI * shakeProgress) * 8 * (1 - shakeProgress)

    function shake() {
        shakeAnimation.restart()
    }

    implicitHeight: boxHeight

    NumberAnimation {
        id: shakeAnimation
        target: root
        property: "shakeProgress"
        from: 0
        to: 1
        duration: 420
        onStopped: root.shakeProgress = 0
    }

    Row {
        id: row
        objectName: "pinBoxRow"
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.horizontalCenterOffset: root.shakeOffset
        spacing: 8

        Repeater {
            model: 6
            Rectangle {
                required property int index
                readonly property bool on: index < root.filled

                width: root.boxWidth
                height: root.boxHeight
                radius: 10
                color: on ? Qt.rgba(root.accent.r, root.accent.g, root.accent.b, 0.07) : Ds.fill
                border.width: on ? 1.4 : 1
                border.color: on ? root.accent : Ds.borderStrong
                Behavior on color { ColorAnimation { duration: 140 } }
                Behavior on border.color { ColorAnimation { duration: 140 } }

                Rectangle {
                    anchors.centerIn: parent
                    width: 10
                    height: 10
                    radius: 5
                    color: root.accent
                    opacity: parent.on ? 1 : 0
                    Behavior on opacity { NumberAnimation { duration: 140 } }
                    Behavior on color { ColorAnimation { duration: 140 } }
                }
            }
        }
    }
}
