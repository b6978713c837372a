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

    function cellColor(value) {
        if (!(value > 0) || maxValue <= 0)
            return Ds.fill
        // The square root spreads the quieter hours apart from one another.
        const t = Math.sqrt(value / maxValue)
        const low = Qt.lighter(Ds.heatLow, 1), high = Qt.lighter(Ds.heatHigh, 1)
        return Qt.rgba(low.r + (high.r - low.r) * t, low.g + (high.g - low.g) * t, low.b + (high.b - low.b) * t, 1)
    }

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
    Repeater {
        model: map.rows * map.columns
        Rectangle {
            required property int index
            x: map.labelWidth + (index % map.columns) * map.cellWidth
            y: map.gridY + Math.floor(index / map.columns) * map.cellHeight
            width: map.cellWidth - map.gap
            height: map.cellHeight - map.gap
            radius: Math.min(4, width / 4)
            color: map.cellColor(map.values[index])
            border.width: map.selected === index ? 2 : 0
            border.color: Ds.ink
            DsTap {
                anchors.fill: parent
                semanticLabel: map.tips[parent.index] || ""
                onTap: map.selected = map.selected === parent.index ? -1 : parent.index
            }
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
                color: index === 0 ? Ds.fill : map.cellColor(map.maxValue > 0 ? map.maxValue * Math.pow(index / 4, 2) : 0)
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
