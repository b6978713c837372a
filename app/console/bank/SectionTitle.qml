import QtQuick
import Quizmoor

// A small section heading of the question editor: a list icon, the title and a caption.
//   icon, title, subtitle
Item {
    id: section
    property string icon: "list"
    property string title
    property string subtitle

    implicitHeight: Math.max(heading.implicitHeight, note.implicitHeight)

    DsIcon {
        id: glyph
        anchors.verticalCenter: parent.verticalCenter
        name: section.icon
        size: 15
        color: Ds.inkMuted
    }
    DsText {
        id: heading
        x: glyph.width + 6
        anchors.verticalCenter: parent.verticalCenter
        text: section.title
        textStyle: "subtitle"
    }
    DsText {
        id: note
        x: heading.x + heading.width + 8
        width: parent.width - x
        anchors.verticalCenter: parent.verticalCenter
        text: section.subtitle
        textStyle: "caption"
        elide: Text.ElideRight
        maximumLineCount: 1
    }
}
