import QtQuick
import Quizmoor

// DsBarChart: one bar per category, its series stacked from the bottom, on a left axis of
// round steps; optionally a line over the bars on a right-hand 0-100 % axis.
//   labels: one text per bar, shown under it (every n-th when they would collide)
//   series: [[value per bar], ...] stacked from the bottom; colors: one per series
//   line: [one value 0..1 per bar, negative where there is none], or [] for no line;
//         lineColor
//   tips: the text shown above a bar while it is tapped (a second tap hides it)
//   (points on the line are drawn while there are at most 40 bars)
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
    readonly property real maxTotal: plot.maxTotal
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

    // Bars, line and points as one picture (a new period repaints it).
    DsBarPlot {
        id: plot
        objectName: "barPlot"
        x: chart.plotX
        y: chart.plotY
        width: chart.plotW
        height: chart.plotH
        series: chart.series
        colors: chart.colors
        line: chart.hasLine ? chart.line : []
        lineColor: chart.lineColor
        pointFill: Ds.surface
        scaleTop: chart.scale.top
        selected: chart.selected
    }
    DsTap {
        objectName: "barsTap"
        x: chart.plotX
        y: chart.plotY
        width: chart.plotW
        height: chart.plotH
        semanticLabel: chart.selected >= 0 ? chart.tips[chart.selected] || "" : ""
        onTap: {
            const bar = Math.floor(pressPosition.x / chart.slot)
            if (bar >= 0 && bar < chart.count)
                chart.selected = chart.selected === bar ? -1 : bar
        }
    }

    // Category labels: every labelEvery-th.
    Repeater {
        model: Math.ceil(chart.count / chart.labelEvery)
        Text {
            required property int index
            readonly property int bar: index * chart.labelEvery
            x: chart.xOf(bar) - width / 2
            y: chart.plotY + chart.plotH + 7
            text: chart.labels[bar] || ""
            font.family: Ds.fontFamily
            font.pixelSize: 11
            color: chart.selected === bar ? Ds.ink : Ds.inkMuted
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
        anchorY: visible ? chart.yOf(plot.totalAt(chart.selected)) : 0
    }
}
