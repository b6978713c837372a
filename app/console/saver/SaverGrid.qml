import QtQuick
import Quizmoor

// The saver pictures in list order, 12 apart. Columns by the width: 4 from 900, 3 from
// 480, 2 below; width to height 1.9 with 3 or 4 columns, 1.55 with 2.
//   paths, signal remove(string path)
Item {
    id: grid
    property var paths: []
    signal remove(string path)

    readonly property int columns: width >= 900 ? 4 : width >= 480 ? 3 : 2
    readonly property real ratio: columns === 2 ? 1.55 : 1.9
    readonly property real gap: 12
    readonly property real tileWidth: Math.max(0, (width - (columns - 1) * gap) / columns)
    readonly property real tileHeight: tileWidth / ratio
    readonly property int rows: Math.ceil(paths.length / columns)

    implicitHeight: rows > 0 ? rows * tileHeight + (rows - 1) * gap : 0

    Repeater {
        model: grid.paths
        SaverImageCard {
            required property int index
            required property string modelData
            objectName: "saverImage" + index
            x: (index % grid.columns) * (grid.tileWidth + grid.gap)
            y: Math.floor(index / grid.columns) * (grid.tileHeight + grid.gap)
            width: grid.tileWidth
            height: grid.tileHeight
            path: modelData
            onRemove: grid.remove(modelData)
        }
    }
}
