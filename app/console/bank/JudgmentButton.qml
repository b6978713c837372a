import QtQuick
import Quizmoor

// "正确" or "错误" in the editor's true/false panel: 42 high, filling its width; violet
// when selected, outlined otherwise. 100 ms linear.
//   label, icon, selected; signal tap()
Item {
    id: button
    property string label
    property string icon
    property bool selected: false
    signal tap()

    readonly property color accent: "#7C5CE0"
    readonly property bool hovered: tapArea.hovered
    readonly property bool down: tapArea.pressed

    implicitWidth: 160
    implicitHeight: 42

    Rectangle {
        anchors.fill: parent
        radius: 10
        color: button.selected ? button.accent : button.hovered || button.down ? "#FFFFFF" : Qt.rgba(1, 1, 1, 0.6)
        border.width: 1
        border.color: button.selected ? button.accent : Ds.borderStrong
        Behavior on color { ColorAnimation { duration: 100 } }
        Behavior on border.color { ColorAnimation { duration: 100 } }
    }
    Row {
        anchors.centerIn: parent
        spacing: 8
        DsIcon {
            anchors.verticalCenter: parent.verticalCenter
            name: button.icon
            size: 17
            color: button.selected ? "#FFFFFF" : button.accent
        }
        DsText {
            anchors.verticalCenter: parent.verticalCenter
            text: button.label
            textStyle: "bodyStrong"
            color: button.selected ? "#FFFFFF" : Ds.inkSecondary
        }
    }
    DsTap {
        id: tapArea
        anchors.fill: parent
        semanticLabel: button.label
        onTap: button.tap()
    }
}
