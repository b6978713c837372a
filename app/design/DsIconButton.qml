import QtQuick
import Quizmoor

// DsIconButton: a square icon button.
//   icon: Material Icons name       tone: DsBadgeTone.* (icon colour; soft background on hover/press)
//   size: side in pixels (34 or 40)  tooltip: text shown on hover ("" for none)
//   signal tap()                     a completed tap
//   previewState: "" | "hovered" | "pressed" forces a look (gallery only)
Item {
    id: root
    property string icon
    property string tone: "neutral"
    property real size: 40
    property string tooltip
    property string previewState: ""
    signal tap()

    readonly property bool hovered: enabled && (previewState === "hovered" || tapArea.hovered)
    readonly property bool down: enabled && (previewState === "pressed" || tapArea.pressed)
    readonly property var toneColors: Ds.tone(tone)

    implicitWidth: size
    implicitHeight: size

    Rectangle {
        anchors.fill: parent
        radius: 8
        color: root.hovered || root.down ? root.toneColors.soft : Qt.rgba(1, 1, 1, 0)
        Behavior on color { ColorAnimation { duration: 150; easing.type: Easing.Linear } }
    }
    DsIcon {
        anchors.centerIn: parent
        name: root.icon
        size: root.size * 0.52
        color: root.toneColors.fg
        scale: root.down ? 0.9 : 1
        Behavior on scale { NumberAnimation { duration: 90; easing.type: Easing.Linear } }
    }
    DsTap {
        id: tapArea
        anchors.fill: parent
        semanticLabel: root.tooltip
        onTap: root.tap()
    }
    // The tooltip exists only while the pointer is over the button.
    Loader {
        anchors.fill: parent
        active: root.tooltip.length > 0 && tapArea.hovered
        sourceComponent: DsToolTip { objectName: "iconButtonToolTip"; visible: true }
        onLoaded: item.text = Qt.binding(() => root.tooltip)
    }
}
