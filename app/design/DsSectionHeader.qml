import QtQuick
import Quizmoor

// DsSectionHeader: a brand icon tile with a title and a caption subtitle.
//   title, subtitle ("" for none), icon: Material Icons name
Item {
    id: root
    property string title
    property string subtitle
    property string icon

    implicitWidth: 34 + 12 + Math.max(titleText.implicitWidth, subtitleText.implicitWidth)
    implicitHeight: Math.max(34, texts.height)

    Rectangle {
        id: tile
        width: 34
        height: 34
        radius: 8
        color: Ds.brandSoft
        anchors.verticalCenter: parent.verticalCenter
        DsIcon {
            anchors.centerIn: parent
            name: root.icon
            size: 17
            color: Ds.brand
        }
    }
    Column {
        id: texts
        x: 34 + 12
        width: Math.max(0, root.width - x)
        anchors.verticalCenter: parent.verticalCenter
        spacing: 2
        DsText {
            id: titleText
            width: parent.width
            text: root.title
            textStyle: "title"
            elide: Text.ElideRight
        }
        DsText {
            id: subtitleText
            width: parent.width
            visible: text.length > 0
            text: root.subtitle
            textStyle: "caption"
            wrapMode: Text.Wrap
        }
    }
}
