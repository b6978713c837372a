import QtQuick
import Quizmoor

// DsIcon: a Material Icons glyph by name ("edit", "close", "inbox", ...), centred in a
// square box of `size`.
//   name, size (pixels, default 18), color
Item {
    id: root
    property string name
    property real size: 18
    property color color: Ds.ink

    implicitWidth: size
    implicitHeight: size
    visible: name.length > 0
    Accessible.ignored: true

    Text {
        anchors.centerIn: parent
        text: root.name
        color: root.color
        font.family: "Material Icons"
        font.pixelSize: root.size
        textFormat: Text.PlainText
    }
}
