import QtQuick
import Quizmoor

// DsProgressBar: a 6-high bar (track Ds.fill, fill brand, radius 6).
//   value: fraction, clamped to 0..1; the fill animates to it over 420 ms (ease-out
//   cubic), from 0 when first shown.
Item {
    id: root
    property real value: 0
    readonly property real target: Math.max(0, Math.min(1, isNaN(value) ? 0 : value))
    // The drawn fraction (animated towards target).
    property real shown: 0

    implicitWidth: 200
    implicitHeight: 6

    Component.onCompleted: shown = Qt.binding(() => target)
    Behavior on shown { NumberAnimation { duration: 420; easing.type: Easing.OutCubic } }

    Rectangle {
        anchors.fill: parent
        radius: 6
        color: Ds.fill
    }
    Rectangle {
        width: root.width * root.shown
        height: parent.height
        radius: 6
        color: Ds.brand
        visible: width > 0.5
    }
}
