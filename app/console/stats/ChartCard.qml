import QtQuick
import Quizmoor

// A chart's card on the statistics tab: title and caption, the legend at the right (under
// them when short of room), then the chart (this item's child, given the card's inner
// width) 16 lower. Inset 20, radius 18.
//   title, caption, legend (DsChartLegend entries)
DsCard {
    id: card
    property string title
    property string caption
    property var legend: []
    default property alias chart: body.data

    radius: 18
    insets: 20

    Item {
        id: inner
        width: parent.width
        readonly property bool legendBeside: width >= heading.implicitWidth + legendItem.implicitWidth + 24
        implicitWidth: 320
        implicitHeight: body.y + body.height

        Column {
            id: heading
            width: inner.legendBeside ? inner.width - legendItem.width - 24 : inner.width
            spacing: 2
            DsText {
                width: parent.width
                text: card.title
                textStyle: "title"
                elide: Text.ElideRight
                maximumLineCount: 1
            }
            DsText {
                width: parent.width
                visible: text.length > 0
                text: card.caption
                textStyle: "caption"
                wrapMode: Text.Wrap
            }
        }
        DsChartLegend {
            id: legendItem
            entries: card.legend
            x: inner.legendBeside ? inner.width - width : 0
            y: inner.legendBeside ? 4 : heading.height + 10
        }
        Item {
            id: body
            y: Math.max(heading.height, inner.legendBeside ? 0 : legendItem.y + legendItem.height) + 16
            width: inner.width
            height: childrenRect.height
            readonly property Item first: children.length > 0 ? children[0] : null
            onFirstChanged: if (first) first.width = Qt.binding(() => body.width)
        }
    }
}
