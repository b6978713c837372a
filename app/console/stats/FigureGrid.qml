import QtQuick
import Quizmoor

// The five figures of the period: five in a row from 1100 wide, three from 640, two
// below (12 apart; 16 from 1100). A last card alone in its row takes the row's width.
//   figures: StatsLogic.figures
Item {
    id: grid
    property var figures: []

    readonly property int perRow: width >= 1100 ? 5 : width >= 640 ? 3 : 2
    readonly property real gap: perRow === 5 ? 16 : 12
    readonly property real cardWidth: (width - (perRow - 1) * gap) / perRow
    readonly property real rowHeight: 108

    implicitHeight: Math.ceil(figures.length / perRow) * (rowHeight + gap) - gap

    Repeater {
        model: grid.figures
        FigureCard {
            required property var modelData
            required property int index
            readonly property int row: Math.floor(index / grid.perRow)
            readonly property int column: index % grid.perRow
            readonly property bool alone: column === 0 && index === grid.figures.length - 1
            objectName: "figure" + index
            figure: modelData
            x: column * (grid.cardWidth + grid.gap)
            y: row * (grid.rowHeight + grid.gap)
            width: alone ? grid.width : grid.cardWidth
            height: grid.rowHeight
        }
    }
}
