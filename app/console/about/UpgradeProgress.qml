import QtQuick
import Quizmoor

// The 6-high download bar: the received fraction while the size is known, an endless
// running bar otherwise.
Item {
    id: root
    property real value: 0
    property bool indeterminate: false

    implicitWidth: 200
    implicitHeight: 6

    DsProgressBar {
        anchors.fill: parent
        visible: !root.indeterminate
        value: root.value
    }

    Rectangle {
        anchors.fill: parent
        visible: root.indeterminate
        radius: 6
        color: Ds.fill
        clip: true
        Rectangle {
            id: runner
            width: parent.width * 0.3
            height: parent.height
            radius: 6
            color: Ds.brand
            NumberAnimation on x {
                running: root.indeterminate && root.visible
                from: -runner.width
                to: root.width
                duration: 1300
                loops: Animation.Infinite
                easing.type: Easing.InOutQuad
            }
        }
    }
}
