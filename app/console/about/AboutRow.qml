import QtQuick
import Quizmoor

// One information row of the About tab: an icon tile tinted by the tone, the title and a
// value (the row's child). From 420 wide the value stands at the right end of the row;
// narrower it goes under the title. With tappable set the whole row reacts to a press,
// shows the hand cursor and ends with a chevron.
Item {
    id: row
    property string icon
    property string title
    property string tone: "brand"
    property bool tappable: false
    default property alias value: valueBox.data
    signal tapped()

    readonly property bool wide: width >= 420
    readonly property var toneColors: Ds.tone(tone)
    readonly property real pad: 12
    readonly property real textX: pad + tile.width + 14
    readonly property real endX: width - pad - (tappable ? chevron.width + 8 : 0)
    readonly property real valueWidth: valueBox.childrenRect.width
    readonly property real valueHeight: valueBox.childrenRect.height
    readonly property real contentHeight: wide ? Math.max(tile.height, titleText.height, valueHeight)
                                               : Math.max(tile.height, titleText.height + 4 + valueHeight)

    implicitWidth: 480
    implicitHeight: contentHeight + 2 * 14

    Rectangle {
        anchors.fill: parent
        radius: 12
        color: !row.tappable ? "transparent" : (tap.pressed ? Ds.borderStrong : (tap.hovered ? Ds.fill : "transparent"))
        Behavior on color { ColorAnimation { duration: 120 } }
    }

    Rectangle {
        id: tile
        x: row.pad
        y: row.wide ? (row.height - height) / 2 : 14
        width: 36
        height: 36
        radius: Ds.radiusMd
        color: row.toneColors.soft
        DsIcon {
            anchors.centerIn: parent
            name: row.icon
            size: 19
            color: row.toneColors.fg
        }
    }

    DsText {
        id: titleText
        x: row.textX
        y: row.wide ? (row.height - height) / 2 : 14 + (row.valueHeight > 0 ? 0 : (tile.height - height) / 2)
        width: Math.max(0, (row.wide ? row.endX - row.valueWidth - 16 : row.endX) - x)
        text: row.title
        textStyle: "bodyStrong"
        elide: Text.ElideRight
    }

    Item {
        id: valueBox
        x: row.wide ? row.endX - row.valueWidth : row.textX
        y: row.wide ? (row.height - row.valueHeight) / 2 : titleText.y + titleText.height + 4
        width: row.wide ? row.valueWidth : row.endX - row.textX
        height: row.valueHeight
    }

    DsIcon {
        id: chevron
        visible: row.tappable
        x: row.width - row.pad - width
        y: (row.height - height) / 2
        name: "chevron_right"
        size: 20
        color: Ds.inkMuted
    }

    DsTap {
        id: tap
        anchors.fill: parent
        enabled: row.tappable
        semanticLabel: row.title
        onTap: row.tapped()
    }
}
