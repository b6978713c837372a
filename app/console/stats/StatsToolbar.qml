import QtQuick
import Quizmoor

// The statistics tab's toolbar card: the title with the period's dates, the period choice,
// "导出统计" and "清零使用记录". One row from an inner width of 1000; from 520 the title
// with the buttons at its right and the choice across the width under them; below, the
// title, the choice, then the buttons.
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
        // wide: title, choice and buttons in a row; medium: title and buttons, the choice
        // under them; narrow: one under the other.
        readonly property string layout: innerWidth >= 1000 ? "wide" : innerWidth >= 520 ? "medium" : "narrow"
        readonly property real topRow: layout === "wide" ? Math.max(title.height, choice.height, buttons.height)
                                                         : layout === "medium" ? Math.max(title.height, buttons.height)
                                                                               : title.height
        implicitWidth: 1000
        implicitHeight: 16 + topRow + (layout === "wide" ? 0 : 14 + choice.height)
                        + (layout === "narrow" ? 12 + buttons.height : 0) + 16

        Column {
            id: title
            x: 20
            y: 16 + (inner.topRow - height) / 2
            width: inner.layout === "narrow" ? inner.innerWidth
                 : inner.innerWidth - buttons.width - 24 - (inner.layout === "wide" ? choice.width + 24 : 0)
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
            width: inner.layout === "wide" ? 440 : inner.innerWidth
            x: inner.layout === "wide" ? buttons.x - 24 - width : 20
            y: inner.layout === "wide" ? 16 + (inner.topRow - height) / 2 : 16 + inner.topRow + 14
            onChanged: value => toolbar.periodChosen(value)
        }
        Row {
            id: buttons
            x: inner.layout === "narrow" ? 20 : 20 + inner.innerWidth - width
            y: inner.layout === "narrow" ? choice.y + choice.height + 12 : 16 + (inner.topRow - height) / 2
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
