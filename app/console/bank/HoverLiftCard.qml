import QtQuick
import Quizmoor

// A white card (radius 18) that lifts under the mouse: at rest a 1-pixel Ds.border and
// DsShadow.card; hovered a brand-soft border, a wider shadow and 1.5 % of its height
// higher. 170 ms, ease-out. No tap action, default cursor. The content goes inside
// (clipped to the corners by the caller where needed).
Item {
    id: card
    default property alias cardContent: inner.data
    readonly property bool hovered: hover.hovered
    readonly property alias contentItem: inner

    HoverHandler {
        id: hover
    }

    Item {
        id: lifted
        width: parent.width
        height: parent.height
        y: card.hovered ? -0.015 * card.height : 0
        Behavior on y { NumberAnimation { duration: 170; easing.type: Easing.OutCubic } }

        DsElevation {
            anchors.fill: parent
            radius: 18
            shadows: DsShadow.card
            opacity: card.hovered ? 0 : 1
            Behavior on opacity { NumberAnimation { duration: 170; easing.type: Easing.OutCubic } }
        }
        DsElevation {
            anchors.fill: parent
            radius: 18
            shadows: [{ "color": "#14101828", "dx": 0, "dy": 6, "blur": 16 }]
            opacity: card.hovered ? 1 : 0
            Behavior on opacity { NumberAnimation { duration: 170; easing.type: Easing.OutCubic } }
        }
        Rectangle {
            anchors.fill: parent
            radius: 18
            color: Ds.surface
            border.width: 1
            border.color: card.hovered ? "#C9D8FC" : Ds.border
            Behavior on border.color { ColorAnimation { duration: 170; easing.type: Easing.OutCubic } }
        }
        Item {
            id: inner
            anchors.fill: parent
        }
    }
}
