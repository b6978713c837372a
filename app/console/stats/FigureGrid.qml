import QtQuick
import Quizmoor

// The five figures of the period: five in a row from 900 wide, three from 640, two
// below (12 apart; 16 from 1100). The cards of a shorter last row share its width.
//   figures: StatsLogic.figures
Item {
    id: grid
    property var figures: []

    readonly property int perRow: width >= 900 ? 5 : width >= 640 ? 3 : 2
    readonly property real gap: width >= 1100 ? 16 : 12
    readonly property real rowHeight: 108

    implicitHeight: Math.ceil(figures.length / perRow) * (rowHeight + gap) - gap

    // By count: a new period rebinds the cards instead of making new ones.
    Repeater {
        model: grid.figures.length
        FigureCard {
            required property int index
            readonly property int row: Math.floor(index / grid.perRow)
            readonly property int column: index % grid.perRow
            readonly property int inRow: Math.min(grid.perRow, grid.figures.length - row * grid.perRow)
            readonly property real cardWidth: (grid.width - (inRow - 1) * grid.gap) / inRow
            objectName: "figure" + index
            figure: grid.figures[index] || ({})
            x: column * (cardWidth + grid.gap)
            y: row * (grid.rowHeight + grid.gap)
            width: cardWidth
            height: grid.rowHeight
        }
    }
}
