import QtQuick

// DsIcon: a Material Icons glyph by name ("edit", "close", "inbox", ...), in a square box.
//   name, size (pixels, default 18), color
Text {
    id: root
    property string name
    property real size: 18

    text: name
    color: Ds.ink
    font.family: "Material Icons"
    font.pixelSize: size
    implicitWidth: size
    implicitHeight: size
    horizontalAlignment: Text.AlignHCenter
    verticalAlignment: Text.AlignVCenter
    textFormat: Text.PlainText
    visible: name.length > 0
    Accessible.ignored: true
}
