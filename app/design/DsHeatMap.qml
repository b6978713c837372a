import QtQuick
import Quizmoor

// DsHeatMap: a grid of cells coloured by their value, from Ds.heatLow (the least above
// zero) to Ds.heatHigh (the most); an empty cell is Ds.fill. Row labels on the left,
// column labels every `labelEvery` columns above, a "少 … 多" key below.
//   rowLabels: one text per row; columns: cells per row; columnLabel(c): a column's label
//   values: [row * columns + column]; maxValue: the largest value (0: all empty)
//   tips: the text shown above a cell while it is tapped (a second tap hides it)
//   selected: the tapped cell, or -1 (cleared when the values change)
Item {
    id: map
    property var rowLabels: []
    property int columns: 24
    property int labelEvery: 3
    property var values: []
    property real maxValue: 0
    property var tips: []
    property int selected: -1
    function columnLabel(column) {
        return String(column)
    }

    readonly property int rows: rowLabels.length
    readonly property real labelWidth: 36
    readonly property real gap: 2
    readonly property real cellWidth: columns > 0 ? Math.max(6, (width - labelWidth) / columns) : 0
    readonly property real cellHeight: Math.max(18, Math.min(32, cellWidth * 0.85))
    readonly property real gridY: 20

    implicitHeight: gridY + rows * cellHeight + 12 + key.height

    onValuesChanged: selected = -1

    Repeater {
        model: map.columns
        Text {
            required property int index
            visible: index % map.labelEvery === 0
            x: map.labelWidth + index * map.cellWidth
            y: 0
            text: map.columnLabel(index)
            font.family: Ds.fontFamily
            font.pixelSize: 11
            color: Ds.inkMuted
        }
    }
    Repeater {
        model: map.rows
        Text {
            required property int index
            x: 0
            y: map.gridY + index * map.cellHeight + (map.cellHeight - height) / 2
            text: map.rowLabels[index]
            font.family: Ds.fontFamily
            font.pixelSize: 12
            color: Ds.inkSecondary
        }
    }
    // The cells as one picture (new values repaint it).
    DsHeatGrid {
        id: grid
        objectName: "heatGrid"
        x: map.labelWidth
        y: map.gridY
        width: map.columns * map.cellWidth
        height: map.rows * map.cellHeight
        rows: map.rows
        columns: map.columns
        values: map.values
        maxValue: map.maxValue
        emptyColor: Ds.fill
        lowColor: Ds.heatLow
        highColor: Ds.heatHigh
        selectedColor: Ds.ink
        selected: map.selected
        gap: map.gap
    }
    // One recogniser over the grid: the cell is where it was pressed.
    DsTap {
        objectName: "cellsTap"
        x: map.labelWidth
        y: map.gridY
        width: map.columns * map.cellWidth
        height: map.rows * map.cellHeight
        semanticLabel: map.selected >= 0 ? map.tips[map.selected] || "" : ""
        onTap: {
            const column = Math.floor(pressPosition.x / map.cellWidth)
            const row = Math.floor(pressPosition.y / map.cellHeight)
            if (column < 0 || column >= map.columns || row < 0 || row >= map.rows)
                return
            const cell = row * map.columns + column
            map.selected = map.selected === cell ? -1 : cell
        }
    }

    Row {
        id: key
        x: map.labelWidth
        y: map.gridY + map.rows * map.cellHeight + 12
        spacing: 4
        DsText { text: "少"; textStyle: "caption"; anchors.verticalCenter: parent.verticalCenter }
        Repeater {
            model: 5
            Rectangle {
                required property int index
                anchors.verticalCenter: parent.verticalCenter
                width: 14
                height: 14
                radius: 3
                color: index === 0 ? Ds.fill : grid.colorFor(map.maxValue > 0 ? map.maxValue * Math.pow(index / 4, 2) : 0)
            }
        }
        DsText { text: "多"; textStyle: "caption"; anchors.verticalCenter: parent.verticalCenter }
    }

    DsChartTip {
        objectName: "heatTip"
        visible: map.selected >= 0 && map.selected < map.rows * map.columns
        text: visible ? map.tips[map.selected] || "" : ""
        anchorX: visible ? map.labelWidth + (map.selected % map.columns + 0.5) * map.cellWidth : 0
        anchorY: visible ? map.gridY + Math.floor(map.selected / map.columns) * map.cellHeight : 0
    }
}
