import QtQuick
import QtQuick.Shapes
import Quizmoor

// DsBarChart: one bar per category, its series stacked from the bottom, on a left axis of
// round steps; optionally a line over the bars on a right-hand 0-100 % axis.
//   labels: one text per bar, shown under it (every n-th when they would collide)
//   series: [[value per bar], ...] stacked from the bottom; colors: one per series
//   line: [one value 0..1 per bar, negative where there is none], or [] for no line;
//         lineColor
//   tips: the text shown above a bar while it is tapped (a second tap hides it)
//   emptyText: shown over the plot while every bar is zero
//   selected: the tapped bar, or -1 (cleared when the labels change)
Item {
    id: chart
    property var labels: []
    property var series: []
    property var colors: [Ds.chartPrimary, Ds.chartSecondary]
    property var line: []
    property color lineColor: Ds.chartLine
    property var tips: []
    property string emptyText
    property int selected: -1

    readonly property int count: labels.length
    readonly property var totals: {
        const sums = []
        for (let i = 0; i < count; ++i) {
            let sum = 0
            for (let k = 0; k < series.length; ++k)
                sum += Math.max(0, series[k][i] || 0)
            sums.push(sum)
        }
        return sums
    }
    readonly property real maxTotal: totals.length > 0 ? Math.max.apply(null, totals) : 0
    // Four to six gridlines at 1, 2 or 5 times a power of ten (counts: never below 1).
    readonly property var scale: {
        if (maxTotal <= 0)
            return { "top": 4, "step": 1 }
        const raw = maxTotal / 4
        const magnitude = Math.pow(10, Math.floor(Math.log(raw) / Math.LN10))
        const n = raw / magnitude
        const step = Math.max(1, (n <= 1 ? 1 : n <= 2 ? 2 : n <= 5 ? 5 : 10) * magnitude)
        return { "top": Math.ceil(maxTotal / step) * step, "step": step }
    }
    readonly property bool hasLine: count > 0 && line.length === count
    readonly property bool allZero: maxTotal <= 0

    readonly property real plotX: axisMetrics.advanceWidth + 10
    readonly property real plotY: 10
    readonly property real plotW: Math.max(0, width - plotX - (hasLine ? 40 : 6))
    readonly property real plotH: Math.max(0, height - plotY - 26)
    readonly property real slot: count > 0 ? plotW / count : 0
    readonly property real barWidth: Math.max(2, Math.min(slot * 0.64, 44))
    // Labels far enough apart not to touch.
    readonly property int labelEvery: slot > 0 ? Math.max(1, Math.ceil((labelMetrics.advanceWidth + 10) / slot)) : 1

    function yOf(value) {
        return plotY + plotH - value / scale.top * plotH
    }
    function yOfRate(rate) {
        return plotY + plotH - rate * plotH
    }
    function xOf(index) {
        return plotX + (index + 0.5) * slot
    }
    // The line's runs of consecutive points (a bar without a value breaks it).
    readonly property var lineRuns: {
        const runs = []
        let current = []
        if (hasLine) {
            for (let i = 0; i < count; ++i) {
                if (line[i] >= 0) {
                    current.push(Qt.point(xOf(i), yOfRate(Math.min(1, line[i]))))
                } else if (current.length > 0) {
                    runs.push(current)
                    current = []
                }
            }
        }
        if (current.length > 0)
            runs.push(current)
        return runs
    }

    onLabelsChanged: selected = -1

    TextMetrics {
        id: axisMetrics
        font.family: Ds.fontFamily
        font.pixelSize: 11
        text: String(chart.scale.top)
    }
    TextMetrics {
        id: labelMetrics
        font.family: Ds.fontFamily
        font.pixelSize: 11
        text: chart.labels.reduce((a, b) => String(b).length > a.length ? String(b) : a, "")
    }

    // Gridlines and the left axis.
    Repeater {
        model: Math.round(chart.scale.top / chart.scale.step) + 1
        Item {
            required property int index
            readonly property real value: index * chart.scale.step
            y: chart.yOf(value)
            width: chart.width
            Rectangle {
                x: chart.plotX
                width: chart.plotW
                height: 1
                color: index === 0 ? Ds.borderStrong : Ds.border
            }
            Text {
                x: chart.plotX - 8 - width
                y: -height / 2
                text: String(parent.value)
                font.family: Ds.fontFamily
                font.pixelSize: 11
                color: Ds.inkMuted
            }
        }
    }
    // The right axis of the line.
    Repeater {
        model: chart.hasLine ? [0, 0.5, 1] : []
        Text {
            required property var modelData
            x: chart.plotX + chart.plotW + 6
            y: chart.yOfRate(modelData) - height / 2
            text: Math.round(modelData * 100) + "%"
            font.family: Ds.fontFamily
            font.pixelSize: 11
            color: chart.lineColor
        }
    }

    // The bars, each tappable over its whole slot.
    Repeater {
        model: chart.count
        Item {
            id: bar
            required property int index
            x: chart.plotX + index * chart.slot
            y: chart.plotY
            width: chart.slot
            height: chart.plotH
            opacity: chart.selected < 0 || chart.selected === index ? 1 : 0.45
            Behavior on opacity { NumberAnimation { duration: 120 } }

            Repeater {
                model: chart.series.length
                Rectangle {
                    required property int index
                    readonly property real value: Math.max(0, chart.series[index][bar.index] || 0)
                    readonly property real below: {
                        let sum = 0
                        for (let k = 0; k < index; ++k)
                            sum += Math.max(0, chart.series[k][bar.index] || 0)
                        return sum
                    }
                    visible: value > 0
                    x: (bar.width - width) / 2
                    width: chart.barWidth
                    height: value / chart.scale.top * chart.plotH
                    y: chart.plotH - (below + value) / chart.scale.top * chart.plotH
                    radius: Math.min(2, width / 4)
                    color: chart.colors[index] || Ds.chartPrimary
                }
            }
            DsTap {
                anchors.fill: parent
                semanticLabel: chart.tips[bar.index] || ""
                onTap: chart.selected = chart.selected === bar.index ? -1 : bar.index
            }
        }
    }

    // The line and its points (points for every bar while there are few).
    Shape {
        anchors.fill: parent
        visible: chart.hasLine
        ShapePath {
            strokeColor: chart.lineColor
            strokeWidth: 2
            fillColor: "transparent"
            joinStyle: ShapePath.RoundJoin
            capStyle: ShapePath.RoundCap
            PathMultiline { paths: chart.lineRuns }
        }
    }
    Repeater {
        model: chart.hasLine ? chart.count : 0
        Rectangle {
            required property int index
            visible: chart.line[index] >= 0 && (chart.count <= 40 || chart.selected === index)
            width: 7
            height: 7
            radius: 3.5
            x: chart.xOf(index) - 3.5
            y: chart.yOfRate(Math.min(1, Math.max(0, chart.line[index]))) - 3.5
            color: Ds.surface
            border.width: 2
            border.color: chart.lineColor
        }
    }

    // Category labels.
    Repeater {
        model: chart.count
        Text {
            required property int index
            visible: index % chart.labelEvery === 0
            x: chart.xOf(index) - width / 2
            y: chart.plotY + chart.plotH + 7
            text: chart.labels[index]
            font.family: Ds.fontFamily
            font.pixelSize: 11
            color: chart.selected === index ? Ds.ink : Ds.inkMuted
        }
    }

    DsText {
        visible: chart.allZero && chart.emptyText.length > 0
        x: chart.plotX
        width: chart.plotW
        y: chart.plotY + (chart.plotH - height) / 2
        horizontalAlignment: Text.AlignHCenter
        text: chart.emptyText
        textStyle: "caption"
    }

    DsChartTip {
        objectName: "chartTip"
        visible: chart.selected >= 0 && chart.selected < chart.count
        text: visible ? chart.tips[chart.selected] || "" : ""
        anchorX: visible ? chart.xOf(chart.selected) : 0
        anchorY: visible ? chart.yOf(chart.totals[chart.selected]) : 0
    }
}
