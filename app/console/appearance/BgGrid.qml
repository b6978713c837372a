import QtQuick
import Quizmoor

// The built-in background grid: one BgCard per name, in order. Columns by the width:
// 4 from 1100, 3 from 520, 2 below; width to height 1.9, 1.75 and 1.55; 16 apart (12
// with 2 columns).
//   names, current, signal chosen(string assetName)
Item {
    id: grid
    property var names: []
    property string current
    signal chosen(string assetName)

    readonly property int columns: width >= 1100 ? 4 : width >= 520 ? 3 : 2
    readonly property real ratio: columns === 4 ? 1.9 : columns === 3 ? 1.75 : 1.55
    readonly property real gap: columns === 2 ? 12 : 16
    readonly property real tileWidth: Math.max(0, (width - (columns - 1) * gap) / columns)
    readonly property real tileHeight: tileWidth / ratio
    readonly property int rows: Math.ceil(names.length / columns)

    implicitHeight: rows > 0 ? rows * tileHeight + (rows - 1) * gap : 0

    Repeater {
        model: grid.names
        BgCard {
            required property int index
            required property string modelData
            objectName: "bgCard" + index
            x: (index % grid.columns) * (grid.tileWidth + grid.gap)
            y: Math.floor(index / grid.columns) * (grid.tileHeight + grid.gap)
            width: grid.tileWidth
            height: grid.tileHeight
            assetName: modelData
            current: modelData === grid.current
            onChosen: grid.chosen(modelData)
        }
    }
}
