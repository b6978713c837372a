import QtQuick
import Quizmoor

// The statistics tab's toolbar card: the title with the period's dates, the period choice,
// "导出统计" and "清零使用记录". One row from an inner width of 1000; below, the title, the
// choice across the width, then the buttons.
//   periods, period, periodText, exporting, canReset; signals periodChosen(int), exportStats(), resetUsage()
DsCard {
    id: toolbar
    property var periods: []
    property int period: 1
    property string periodText
    property bool exporting
    property bool canReset: true
    signal periodChosen(int period)
    signal exportStats()
    signal resetUsage()

    radius: 18
    insets: 0

    Item {
        id: inner
        readonly property real innerWidth: toolbar.width - 40
        readonly property bool oneRow: innerWidth >= 1000
        readonly property real rowHeight: Math.max(title.height, choice.height, buttons.height)
        implicitWidth: 1000
        implicitHeight: 16 + (oneRow ? rowHeight : title.height + 14 + choice.height + 12 + buttons.height) + 16

        Column {
            id: title
            x: 20
            y: inner.oneRow ? 16 + (inner.rowHeight - height) / 2 : 16
            width: inner.oneRow ? inner.innerWidth - choice.width - buttons.width - 48 : inner.innerWidth
            spacing: 2
            DsText {
                text: "答题使用情况"
                textStyle: "title"
            }
            DsText {
                objectName: "periodText"
                width: parent.width
                text: toolbar.periodText + "  ·  仅统计本机，不含访客信息"
                textStyle: "caption"
                elide: Text.ElideRight
                maximumLineCount: 1
            }
        }
        DsSegmented {
            id: choice
            objectName: "periodChoice"
            items: toolbar.periods
            value: toolbar.period
            width: inner.oneRow ? 440 : inner.innerWidth
            x: inner.oneRow ? buttons.x - 24 - width : 20
            y: inner.oneRow ? 16 + (inner.rowHeight - height) / 2 : title.y + title.height + 14
            onChanged: value => toolbar.periodChosen(value)
        }
        Row {
            id: buttons
            x: inner.oneRow ? 20 + inner.innerWidth - width : 20
            y: inner.oneRow ? 16 + (inner.rowHeight - height) / 2 : choice.y + choice.height + 12
            spacing: 12
            DsButton {
                objectName: "exportStatsButton"
                label: "导出统计"
                icon: "file_download"
                variant: DsButtonVariant.secondary
                size: DsButtonSize.md
                enabled: !toolbar.exporting
                onPressed: toolbar.exportStats()
            }
            DsButton {
                objectName: "resetUsageButton"
                label: "清零使用记录"
                icon: "delete_sweep"
                variant: DsButtonVariant.dangerGhost
                size: DsButtonSize.md
                enabled: toolbar.canReset
                onPressed: toolbar.resetUsage()
            }
        }
    }
}
