import QtQuick
import Quizmoor

// The editor's answer area: a tinted panel (brand, warning or accent; neutral for any
// other tone) with an icon, a title and a hint over its content (this item's child).
//   icon, tone, title, hint; invalid: edged in the danger colour
Rectangle {
    id: panel
    property string icon
    property string tone: "brand"
    property string title
    property string hint
    property bool invalid: false
    default property alias content: holder.data

    readonly property var toneColors: Ds.tone(tone === "brand" || tone === "warning" || tone === "accent" ? tone : "neutral")
    readonly property Item child: holder.children.length > 0 ? holder.children[0] : null

    implicitHeight: holder.y + holder.height + 16
    radius: 14
    color: toneColors.soft
    border.width: invalid ? 2 : 1
    border.color: invalid ? Ds.tone("danger").fg : toneColors.border

    Row {
        id: heading
        x: 16
        y: 16
        width: parent.width - 32
        spacing: 8
        DsIcon {
            anchors.verticalCenter: parent.verticalCenter
            name: panel.icon
            size: 17
            color: panel.toneColors.fg
        }
        DsText {
            anchors.verticalCenter: parent.verticalCenter
            text: panel.title
            textStyle: "subtitle"
            color: panel.toneColors.fg
        }
        DsText {
            anchors.verticalCenter: parent.verticalCenter
            text: panel.hint
            textStyle: "caption"
        }
    }
    Item {
        id: holder
        x: 16
        y: heading.y + heading.height + 12
        width: parent.width - 32
        height: panel.child ? panel.child.implicitHeight : 0
        onChildrenChanged: if (panel.child) panel.child.width = Qt.binding(() => holder.width)
    }
}
