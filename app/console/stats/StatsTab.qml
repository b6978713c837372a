import QtQuick
import QtQuick.Templates as T
import Quizmoor

// The statistics tab, inside the page margin, scrolling as one column: the toolbar (period,
// export, reset); then the five figures, the runs chart, the busy hours beside the score
// bands (one under the other below 1200 wide) and the hardest questions. While the log is
// read a spinner stands in for the charts; an empty log or one that cannot be read shows
// an empty state instead. Reads the log each time it is shown.
//   stats: StatsLogic          pagePadding: the page margin
Flickable {
    id: tab
    required property StatsLogic stats
    property real pagePadding: 28

    readonly property real columnWidth: Math.max(0, width - 2 * pagePadding)
    readonly property int logState: stats ? stats.state : StatsLogic.Loading
    readonly property bool sideBySide: columnWidth >= 1200
    readonly property bool compact: width < 600
    // Each read of a chart's map makes a script copy of it: one per change.
    readonly property var runChart: stats ? stats.runChart : ({})
    readonly property var heatMap: stats ? stats.heatMap : ({})
    readonly property var bandChart: stats ? stats.bandChart : ({})

    contentWidth: width
    contentHeight: column.height + 2 * pagePadding
    boundsBehavior: Flickable.StopAtBounds
    clip: true
    T.ScrollBar.vertical: DsScrollBar {}

    Component.onCompleted: if (stats) stats.refresh()

    Column {
        id: column
        x: tab.pagePadding
        y: tab.pagePadding
        width: tab.columnWidth
        spacing: 20

        StatsToolbar {
            objectName: "statsToolbar"
            width: parent.width
            periods: tab.stats ? tab.stats.periods : []
            period: tab.stats ? tab.stats.period : 1
            periodText: tab.stats ? tab.stats.periodText : ""
            exporting: tab.stats ? tab.stats.exporting || tab.logState === StatsLogic.Failed : false
            canReset: tab.logState === StatsLogic.Ready
            onPeriodChosen: period => tab.stats.period = period
            onExportStats: tab.stats.exportStats()
            onResetUsage: tab.stats.resetUsage()
        }

        DsHintBar {
            objectName: "outsideNote"
            width: parent.width
            visible: tab.logState === StatsLogic.Ready && text.length > 0
            text: tab.stats ? tab.stats.outsideNote : ""
            icon: "schedule"
            tone: "warning"
        }

        Item {
            width: parent.width
            height: 240
            visible: tab.logState === StatsLogic.Loading
            DsSpinner {
                anchors.centerIn: parent
                visible: parent.visible
            }
        }

        DsEmptyState {
            objectName: "statsEmpty"
            width: parent.width
            height: 320
            visible: tab.logState === StatsLogic.NoRuns || tab.logState === StatsLogic.Failed
            title: tab.logState === StatsLogic.Failed ? "无法读取使用记录" : "还没有答题记录"
            message: tab.logState === StatsLogic.Failed
                     ? (tab.stats ? tab.stats.problem : "")
                     : "访客完成或退出一次答题后，这里会显示答题人次、完成率、通过率和高峰时段。记录只保存在本机，不含任何访客信息。"
            DsButton {
                visible: tab.logState === StatsLogic.Failed
                label: "重新读取"
                icon: "refresh"
                variant: DsButtonVariant.secondary
                size: DsButtonSize.md
                onPressed: tab.stats.refresh()
            }
        }

        FigureGrid {
            objectName: "figureGrid"
            width: parent.width
            height: implicitHeight
            visible: tab.logState === StatsLogic.Ready
            figures: tab.stats ? tab.stats.figures : []
        }

        ChartCard {
            objectName: "runsCard"
            width: parent.width
            height: implicitHeight
            visible: tab.logState === StatsLogic.Ready
            title: tab.runChart.title || ""
            caption: "柱高为答题人次（完成与未完成），折线为完成者的通过率；点按柱子查看数值"
            legend: [
                { "label": "完成", "color": Ds.chartPrimary, "line": false },
                { "label": "未完成", "color": Ds.chartSecondary, "line": false },
                { "label": "通过率", "color": Ds.chartLine, "line": true }
            ]
            DsBarChart {
                objectName: "runsChart"
                height: tab.compact ? 220 : 300
                labels: tab.runChart.labels || []
                series: [tab.runChart.finished || [], tab.runChart.unfinished || []]
                line: tab.runChart.rates || []
                tips: tab.runChart.tips || []
                emptyText: "该时段没有答题记录"
            }
        }

        Item {
            id: pair
            width: parent.width
            visible: tab.logState === StatsLogic.Ready
            readonly property real heatWidth: tab.sideBySide ? (width - 20) * 0.6 : width
            height: tab.sideBySide ? Math.max(heatCard.implicitHeight, bandCard.implicitHeight)
                                   : heatCard.implicitHeight + 20 + bandCard.implicitHeight

            ChartCard {
                id: heatCard
                objectName: "heatCard"
                width: pair.heatWidth
                height: tab.sideBySide ? pair.height : implicitHeight
                title: "高峰时段"
                caption: "一周中每个小时开始的答题人次；点按格子查看数值"
                DsHeatMap {
                    objectName: "heatMap"
                    height: implicitHeight
                    rowLabels: tab.heatMap.rows || []
                    values: tab.heatMap.values || []
                    maxValue: tab.heatMap.max || 0
                    tips: tab.heatMap.tips || []
                    labelEvery: width < 520 ? 6 : 3
                }
            }
            ChartCard {
                id: bandCard
                objectName: "bandCard"
                x: tab.sideBySide ? pair.heatWidth + 20 : 0
                y: tab.sideBySide ? 0 : heatCard.height + 20
                width: tab.sideBySide ? pair.width - pair.heatWidth - 20 : pair.width
                height: tab.sideBySide ? pair.height : implicitHeight
                title: "得分分布"
                caption: "完成的答题按得分分为十段"
                DsBarChart {
                    objectName: "bandChart"
                    height: tab.compact ? 200 : 240
                    labels: tab.bandChart.labels || []
                    series: [tab.bandChart.values || []]
                    colors: [Ds.tone("accent").fg]
                    tips: tab.bandChart.tips || []
                    emptyText: "该时段没有完成的答题"
                }
            }
        }

        HardestList {
            objectName: "hardestList"
            width: parent.width
            visible: tab.logState !== StatsLogic.Loading
            questions: tab.stats ? tab.stats.hardest : []
            onChosen: id => tab.stats.openQuestion(id)
        }
    }
}
