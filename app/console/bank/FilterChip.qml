import QtQuick
import Quizmoor

// A filter that is on or off: a pill 42 high with a tick while on.
//   label, on; signal toggled()
Rectangle {
    id: chip
    property string label
    property bool on
    signal toggled()

    implicitWidth: content.implicitWidth + 28
    implicitHeight: 42
    radius: 21
    color: on ? Ds.brandSoft : (tap.hovered ? Ds.fill : "white")
    border.width: 1
    border.color: on ? Ds.brandSoftBorder : Ds.borderStrong

    Row {
        id: content
        anchors.centerIn: parent
        spacing: 6
        DsIcon {
            anchors.verticalCenter: parent.verticalCenter
            visible: chip.on
            name: "check"
            size: 16
            color: Ds.brand
        }
        DsText {
            anchors.verticalCenter: parent.verticalCenter
            text: chip.label
            textStyle: "body"
            font.weight: 600
            color: chip.on ? Ds.brand : Ds.inkSecondary
        }
    }

    DsTap {
        id: tap
        anchors.fill: parent
        semanticLabel: chip.label
        onTap: chip.toggled()
    }
}
