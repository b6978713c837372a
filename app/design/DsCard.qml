import QtQuick
import Quizmoor

// DsCard: the white content surface (1-px Ds.border, radius, DsShadow.card).
//   insets: inner padding on every side (0 allowed)      radius: 18 or 24
//   Children go in the inner box (`contentItem`): give one child anchors.fill: parent, or
//   let the first child's implicit size size the card. Inset changes animate (160 ms).
Item {
    id: root
    default property alias content: inner.data
    property real insets: 16
    property real radius: 18
    readonly property alias contentItem: inner

    readonly property Item firstChild: inner.children.length > 0 ? inner.children[0] : null
    implicitWidth: (firstChild ? firstChild.implicitWidth : 0) + 2 * insets
    implicitHeight: (firstChild ? firstChild.implicitHeight : 0) + 2 * insets

    Behavior on insets { NumberAnimation { duration: 160; easing.type: Easing.Linear } }

    DsElevation {
        anchors.fill: parent
        radius: root.radius
        shadows: DsShadow.card
        opaqueBox: true
    }
    Rectangle {
        anchors.fill: parent
        radius: root.radius
        color: Ds.surface
        border.width: 1
        border.color: Ds.border
    }
    Item {
        id: inner
        anchors.fill: parent
        anchors.margins: root.insets
    }
}
