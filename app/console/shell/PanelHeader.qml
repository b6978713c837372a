import QtQuick
import Quizmoor

// The header strip at the top of a console card (a DsCard with insets 0 and radius 24):
// an icon in a 44-square tinted tile, a title and a one-line description, on a light band
// with a bottom rule, 24 of inner margin, top corners rounded 24.
//   icon, title, description
Item {
    id: header
    property string icon
    property string title
    property string description

    implicitWidth: 320
    implicitHeight: Math.max(44, texts.implicitHeight) + 48

    Rectangle {
        anchors.fill: parent
        radius: 24
        color: "#FAFBFC"
    }
    Rectangle { // square bottom corners
        y: 24
        width: parent.width
        height: parent.height - 24
        color: "#FAFBFC"
    }
    Rectangle {
        anchors.bottom: parent.bottom
        width: parent.width
        height: 1
        color: Ds.border
    }
    Rectangle {
        id: tile
        x: 24
        anchors.verticalCenter: parent.verticalCenter
        width: 44
        height: 44
        radius: 10
        color: Ds.brandSoft
        DsIcon {
            anchors.centerIn: parent
            name: header.icon
            size: 22
            color: Ds.brand
        }
    }
    Column {
        id: texts
        x: tile.x + tile.width + 14
        width: parent.width - x - 24
        anchors.verticalCenter: parent.verticalCenter
        spacing: 2
        DsText {
            width: parent.width
            text: header.title
            textStyle: "title"
            elide: Text.ElideRight
            maximumLineCount: 1
        }
        DsText {
            width: parent.width
            text: header.description
            textStyle: "caption"
            elide: Text.ElideRight
            maximumLineCount: 1
        }
    }
}
