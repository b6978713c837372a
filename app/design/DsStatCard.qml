import QtQuick
import Quizmoor

// DsStatCard: an icon tile, a figure and a caption on a card.
//   icon: Material Icons name, label: caption text, value: the figure's text
//   tone: DsBadgeTone.* (tile and icon colour), highlight: brand card with white content
//   compactBelow: inner width under which the compact arrangement is used (210 in use)
//   compact (read-only): the arrangement in use
// Figure and caption stay on one line and end in an ellipsis.
Item {
    id: root
    property string icon
    property string label
    property string value
    property string tone: "brand"
    property bool highlight: false
    property real compactBelow: 210

    readonly property real innerWidth: width - 32
    readonly property bool compact: innerWidth < compactBelow
    readonly property var toneColors: Ds.tone(tone)
    readonly property real tileSize: compact ? 34 : 42

    implicitWidth: 32 + tileSize + (compact ? 8 : 12) + Math.max(figure.implicitWidth, compact ? 0 : caption.implicitWidth)
    implicitHeight: 24 + (compact ? tileSize + 4 + caption.height
                                  : Math.max(tileSize, figure.height + 2 + caption.height))

    DsElevation {
        anchors.fill: parent
        radius: 18
        shadows: DsShadow.card
        opaqueBox: true
    }
    Rectangle {
        anchors.fill: parent
        radius: 18
        color: root.highlight ? Ds.brand : Ds.surface
        border.width: 1
        border.color: root.highlight ? Ds.brand : Ds.border
    }

    Item {
        id: inner
        x: 16
        y: 12
        width: root.innerWidth
        height: root.height - 24

        Rectangle {
            id: tile
            width: root.tileSize
            height: root.tileSize
            radius: 10
            y: root.compact ? 0 : (inner.height - height) / 2
            color: root.highlight ? Qt.rgba(1, 1, 1, 0.18) : Ds.alpha(root.toneColors.fg, 0.10)
            DsIcon {
                anchors.centerIn: parent
                name: root.icon
                size: root.compact ? 17 : 20
                color: root.highlight ? "#FFFFFF" : root.toneColors.fg
            }
        }
        DsText {
            id: figure
            x: tile.width + (root.compact ? 8 : 12)
            y: root.compact ? (tile.height - height) / 2 : (inner.height - height - 2 - caption.height) / 2
            width: Math.max(0, inner.width - x)
            text: root.value
            textStyle: "figure"
            font.pixelSize: root.compact ? 20 : 24
            color: root.highlight ? "#FFFFFF" : Ds.ink
            elide: Text.ElideRight
            maximumLineCount: 1
        }
        DsText {
            id: caption
            x: root.compact ? 0 : figure.x
            y: root.compact ? tile.height + 4 : figure.y + figure.height + 2
            width: Math.max(0, inner.width - x)
            text: root.label
            textStyle: "caption"
            color: root.highlight ? Qt.rgba(1, 1, 1, 0.78) : Ds.inkMuted
            elide: Text.ElideRight
            maximumLineCount: 1
        }
    }
}
