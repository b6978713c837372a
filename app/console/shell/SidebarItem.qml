import QtQuick
import Quizmoor

// One entry of the console's navigation: icon and label on the dark sidebar.
//   icon, label, selected; signal tap()
// Selected: a dark highlight, a 3 x 16 brand bar at the left edge, white icon and
// semi-bold white label. Otherwise transparent with grey icon and label, white at 5 %
// while hovered and 10 % while pressed. Highlight 120 ms, bar 170 ms.
Item {
    id: item
    property string icon
    property string label
    property bool selected: false
    signal tap()

    readonly property bool hovered: tapArea.hovered
    readonly property bool down: tapArea.pressed

    implicitHeight: 44

    Rectangle {
        id: highlight
        objectName: "sidebarHighlight"
        anchors.fill: parent
        radius: 10
        color: item.selected ? "#262B36"
                             : item.down ? Qt.rgba(1, 1, 1, 0.10)
                                         : item.hovered ? Qt.rgba(1, 1, 1, 0.05) : Qt.rgba(1, 1, 1, 0)
        Behavior on color { ColorAnimation { duration: 120; easing.type: Easing.OutCubic } }
    }
    Rectangle {
        objectName: "sidebarBar"
        x: 0
        width: 3
        height: item.selected ? 16 : 0
        anchors.verticalCenter: parent.verticalCenter
        radius: 1.5
        color: Ds.brand
        opacity: item.selected ? 1 : 0
        Behavior on height { NumberAnimation { duration: 170; easing.type: Easing.OutCubic } }
        Behavior on opacity { NumberAnimation { duration: 170; easing.type: Easing.OutCubic } }
    }
    DsIcon {
        id: glyph
        x: 16
        anchors.verticalCenter: parent.verticalCenter
        name: item.icon
        size: 20
        color: item.selected ? "#FFFFFF" : "#8A93A5"
    }
    DsText {
        x: glyph.x + glyph.width + 12
        width: parent.width - x - 12
        anchors.verticalCenter: parent.verticalCenter
        text: item.label
        textStyle: "body"
        font.weight: item.selected ? Font.DemiBold : Font.Normal
        color: item.selected ? "#FFFFFF" : "#A4ACBA"
        elide: Text.ElideRight
        maximumLineCount: 1
    }
    DsTap {
        id: tapArea
        anchors.fill: parent
        semanticLabel: item.label
        onTap: item.tap()
    }
}
