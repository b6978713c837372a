import QtQuick
import Quizmoor

// SegmentItem: one entry of a DsSegmented (36 high, radius 8).
//   label, selected: bool, signal tap()
//   previewState: "" | "hovered" | "pressed" forces a look (gallery only)
Item {
    id: root
    property string label
    property bool selected
    property string previewState: ""
    signal tap()

    readonly property bool hovered: enabled && (previewState === "hovered" || tapArea.hovered)
    readonly property bool down: enabled && (previewState === "pressed" || tapArea.pressed)

    implicitHeight: 36
    implicitWidth: text.implicitWidth + 32

    DsElevation {
        anchors.fill: parent
        radius: 8
        shadows: DsShadow.card
        opacity: root.selected ? 1 : 0
        visible: opacity > 0
        Behavior on opacity { NumberAnimation { duration: 160; easing.type: Easing.Linear } }
    }
    Rectangle {
        anchors.fill: parent
        radius: 8
        color: root.selected ? "#FFFFFF" : root.hovered || root.down ? Qt.rgba(1, 1, 1, 0.6) : Qt.rgba(1, 1, 1, 0)
        Behavior on color { ColorAnimation { duration: 160; easing.type: Easing.Linear } }
    }
    DsText {
        id: text
        anchors.centerIn: parent
        width: Math.min(implicitWidth, root.width - 8)
        horizontalAlignment: Text.AlignHCenter
        text: root.label
        textStyle: "label"
        font.pixelSize: 13
        font.weight: root.selected ? 600 : 500
        color: root.selected ? Ds.ink : Ds.inkMuted
        elide: Text.ElideRight
        maximumLineCount: 1
    }
    DsTap {
        id: tapArea
        anchors.fill: parent
        semanticLabel: root.label
        onTap: root.tap()
        Accessible.role: Accessible.RadioButton
        Accessible.checkable: true
        Accessible.checked: root.selected
    }
}
