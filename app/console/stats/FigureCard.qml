import QtQuick
import Quizmoor

// One figure of the statistics tab: an icon tile, the caption, the figure, and how it
// moved against the period before (coloured by whether that is good news). The
// highlighted card is brand blue with white content. Below 230 wide the tile is left out.
//   figure: { label, value, icon, tone, highlight, change, trend, changeTone }
Item {
    id: card
    property var figure: ({})

    readonly property bool highlight: figure.highlight === true
    readonly property var toneColors: Ds.tone(figure.tone || "brand")
    readonly property color changeColor: highlight ? Qt.rgba(1, 1, 1, 0.86)
                                                   : figure.changeTone === "neutral" || !figure.changeTone
                                                     ? Ds.inkMuted : Ds.tone(figure.changeTone).fg
    readonly property bool compact: width < 230

    implicitWidth: 220
    implicitHeight: 16 + Math.max(tile.height, texts.height) + 16

    DsElevation {
        anchors.fill: parent
        radius: 18
        shadows: DsShadow.card
        opaqueBox: true
    }
    Rectangle {
        anchors.fill: parent
        radius: 18
        color: card.highlight ? Ds.brand : Ds.surface
        border.width: 1
        border.color: card.highlight ? Ds.brand : Ds.border
    }
    Rectangle {
        id: tile
        visible: !card.compact
        x: 16
        y: 16
        width: card.compact ? 0 : 40
        height: 40
        radius: 10
        color: card.highlight ? Qt.rgba(1, 1, 1, 0.18) : Ds.alpha(card.toneColors.fg, 0.10)
        DsIcon {
            anchors.centerIn: parent
            name: card.figure.icon || ""
            size: 20
            color: card.highlight ? "#FFFFFF" : card.toneColors.fg
        }
    }
    Column {
        id: texts
        x: card.compact ? 16 : tile.x + tile.width + 12
        y: Math.max(12, (card.height - height) / 2)
        width: Math.max(0, card.width - x - 14)
        spacing: 0
        DsText {
            width: parent.width
            text: card.figure.label || ""
            textStyle: "caption"
            color: card.highlight ? Qt.rgba(1, 1, 1, 0.82) : Ds.inkMuted
            elide: Text.ElideRight
            maximumLineCount: 1
        }
        DsText {
            objectName: "figureValue"
            width: parent.width
            text: card.figure.value || ""
            textStyle: "figure"
            font.pixelSize: 24
            color: card.highlight ? "#FFFFFF" : Ds.ink
            elide: Text.ElideRight
            maximumLineCount: 1
        }
        DsText {
            objectName: "figureChange"
            width: parent.width
            visible: text.length > 0
            text: card.figure.change || ""
            textStyle: "caption"
            font.pixelSize: 12
            font.weight: 500
            color: card.changeColor
            elide: Text.ElideRight
            maximumLineCount: 1
        }
    }
}
