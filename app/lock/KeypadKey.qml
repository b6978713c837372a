import QtQuick
import Quizmoor

// One key of the PIN keypad: a digit, a word or an icon. Secondary keys (clear,
// backspace) have the quieter look of function keys. Light blue while hovered or pressed.
Rectangle {
    id: root
    property string label
    property string icon
    property bool secondary: false
    readonly property bool lit: tap.hovered || tap.pressed
    readonly property bool isDigit: label.length === 1 && !secondary

    signal tapped()

    objectName: "key_" + (label.length > 0 ? label : icon)
    implicitHeight: 54
    radius: 10
    color: lit ? Ds.brandSoft : Ds.fill
    Behavior on color { ColorAnimation { duration: 90 } }

    DsText {
        anchors.centerIn: parent
        visible: root.label.length > 0
        text: root.label
        textStyle: root.isDigit ? "title" : "bodyStrong"
        font.pixelSize: root.isDigit ? 19 : 14
        color: root.lit ? Ds.brand : root.secondary ? Ds.inkSecondary : Ds.ink
        Behavior on color { ColorAnimation { duration: 90 } }
    }
    DsIcon {
        anchors.centerIn: parent
        name: root.icon
        size: 20
        color: root.lit ? Ds.brand : Ds.inkSecondary
        Behavior on color { ColorAnimation { duration: 90 } }
    }

    DsTap {
        id: tap
        anchors.fill: parent
        semanticLabel: root.label.length > 0 ? root.label : "退格"
        onTap: root.tapped()
    }
}
