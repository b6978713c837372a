import QtQuick
import Quizmoor

// DsChartLegend: what a chart's colours stand for, in a row: a square for a series of
// bars, a short stroke for a line.
//   entries: [{ "label": "完成", "color": Ds.chartPrimary, "line": false }, ...]
Row {
    id: legend
    property var entries: []
    spacing: 16

    Repeater {
        model: legend.entries
        Row {
            required property var modelData
            spacing: 6
            Item {
                width: 14
                height: 14
                anchors.verticalCenter: parent.verticalCenter
                Rectangle {
                    anchors.centerIn: parent
                    width: modelData.line ? 14 : 10
                    height: modelData.line ? 2.5 : 10
                    radius: modelData.line ? 1 : 2
                    color: modelData.color
                }
            }
            DsText {
                anchors.verticalCenter: parent.verticalCenter
                text: modelData.label
                textStyle: "caption"
                color: Ds.inkSecondary
            }
        }
    }
}
