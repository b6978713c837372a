import QtQuick
import Quizmoor

// DsChartTip: the value of a tapped chart element: caption text in white on the tooltip
// colour (radius 8, padding 10 x 7) with a small pointer, above the point (anchorX,
// anchorY) in its parent, or below it when there is no room above; kept inside the parent.
//   text, anchorX, anchorY
Item {
    id: tip
    property string text
    property real anchorX
    property real anchorY

    readonly property bool below: anchorY - box.height - 8 < 0
    width: box.width
    height: box.height
    x: Math.max(0, Math.min((parent ? parent.width : 0) - width, anchorX - width / 2))
    y: below ? anchorY + 8 : anchorY - height - 8
    z: 10

    Rectangle {
        id: pointer
        width: 10
        height: 10
        rotation: 45
        color: Ds.tooltip
        x: Math.max(6, Math.min(tip.width - 16, tip.anchorX - tip.x - 5))
        y: tip.below ? -4 : tip.height - 6
    }
    Rectangle {
        id: box
        width: label.implicitWidth + 20
        height: label.implicitHeight + 14
        radius: 8
        color: Ds.tooltip
        DsText {
            id: label
            x: 10
            y: 7
            text: tip.text
            textStyle: "caption"
            color: "#FFFFFF"
        }
    }
}
