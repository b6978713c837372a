import QtQuick
import Quizmoor

// One setting inside a console card: an icon in a 40-square tile tinted by `tone`, a
// title with a description under it, and the control (this item's child).
//   icon, tone: DsBadgeTone.*, title, description, stacked
// From 440 wide (and not stacked) the control stands at the right end of the row;
// otherwise it goes under the texts: full width when stacked, left-aligned at its own
// width when the row is merely narrow.
Item {
    id: row
    property string icon
    property string tone: "brand"
    property string title
    property string description
    property bool stacked: false
    default property alias content: holder.data

    readonly property bool controlBeside: !stacked && width >= 440
    readonly property Item control: holder.children.length > 0 ? holder.children[0] : null
    readonly property real controlWidth: control ? control.implicitWidth : 0
    readonly property real controlHeight: control ? control.implicitHeight : 0
    readonly property real textX: tile.width + 14

    implicitWidth: 440
    implicitHeight: controlBeside ? Math.max(tile.height, texts.implicitHeight, controlHeight)
                                  : Math.max(tile.height, texts.implicitHeight) + (control ? 14 + controlHeight : 0)

    Rectangle {
        id: tile
        width: 40
        height: 40
        radius: 10
        color: Ds.tone(row.tone).soft
        y: row.controlBeside ? (row.height - height) / 2 : 0
        DsIcon {
            anchors.centerIn: parent
            name: row.icon
            size: 20
            color: Ds.tone(row.tone).fg
        }
    }
    Column {
        id: texts
        x: row.textX
        width: Math.max(0, (row.controlBeside ? holder.x - 16 : row.width) - x)
        y: row.controlBeside ? (row.height - implicitHeight) / 2 : Math.max(0, (tile.height - implicitHeight) / 2)
        spacing: 2
        DsText {
            width: parent.width
            text: row.title
            textStyle: "subtitle"
            wrapMode: Text.Wrap
        }
        DsText {
            width: parent.width
            visible: text.length > 0
            text: row.description
            textStyle: "caption"
            wrapMode: Text.Wrap
        }
    }
    Item {
        id: holder
        objectName: "settingRowControl"
        width: row.controlBeside ? row.controlWidth : row.stacked ? row.width - row.textX : Math.min(row.controlWidth, row.width - row.textX)
        height: row.controlHeight
        x: row.controlBeside ? row.width - width : row.textX
        y: row.controlBeside ? (row.height - height) / 2 : Math.max(tile.height, texts.implicitHeight) + 14
        onChildrenChanged: if (row.control) row.control.width = Qt.binding(() => holder.width)
    }
}
