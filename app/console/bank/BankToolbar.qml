import QtQuick
import Quizmoor

// The bank's toolbar card: "题目列表" with the count badge, and "新增题目", "Excel 导入"
// and "清空题库". One row from an inner width of 820; below, the title group, 16, then
// the buttons wrapping (12 apart, 8 between rows). Under them, 12 lower, a row of the
// list's order ("最新添加" / "最难优先"), "清零统计", "导出题库" and "下载模板" (wrapping
// the same way). While the import's file dialog is open or an import runs its button is
// off, and while it runs a progress line shows the rows read so far; while an export or
// the template is written both are off. While the bank follows a published source
// (`managed`) adding, importing and clearing are off; otherwise "题库同步" ends the second
// row and opens the source's settings.
//   total, countText, importing, importPicking, rowsRead, picturesRead, exporting, hardestFirst, managed; signals add(),
//   importExcel(), exportBank(), downloadTemplate(), clearAll(), orderChosen(bool hardest),
//   resetCounts(), syncSettings()
DsCard {
    id: toolbar
    property int total
    // The badge's text ("共 12 题，筛选出 3 题" while filtered); empty: total + " 题".
    property string countText
    property bool importing
    property bool importPicking
    property real rowsRead
    property real picturesRead
    property bool exporting
    property bool hardestFirst
    property bool managed
    signal orderChosen(bool hardest)
    signal resetCounts()
    signal add()
    signal importExcel()
    signal exportBank()
    signal downloadTemplate()
    signal clearAll()
    signal syncSettings()

    radius: 18
    insets: 0

    Item {
        id: inner
        readonly property real innerWidth: toolbar.width - 40
        readonly property bool oneRow: innerWidth >= 820
        implicitWidth: 820
        readonly property real buttonsBottom: oneRow ? 16 + Math.max(title.height, buttons.height)
                                                     : buttons.y + buttons.height
        implicitHeight: buttonsBottom + 12 + orderRow.height + 16
                        + (progress.visible ? 12 + progress.height : 0)

        Row {
            id: title
            x: 20
            y: 16 + (inner.oneRow ? (Math.max(height, buttons.height) - height) / 2 : 0)
            spacing: 12
            DsText {
                anchors.verticalCenter: parent.verticalCenter
                text: "题目列表"
                textStyle: "title"
            }
            DsBadge {
                objectName: "countBadge"
                anchors.verticalCenter: parent.verticalCenter
                label: toolbar.countText.length > 0 ? toolbar.countText : toolbar.total + " 题"
                tone: "brand"
                dense: false
            }
        }

        WrapRow {
            id: buttons
            objectName: "toolbarButtons"
            width: inner.oneRow ? implicitWidth : inner.innerWidth
            height: implicitHeight
            x: inner.oneRow ? 20 + inner.innerWidth - width : 20
            y: inner.oneRow ? 16 + (Math.max(title.height, height) - height) / 2 : title.y + title.height + 16
            hSpacing: 12
            vSpacing: 8
            DsButton {
                objectName: "addButton"
                label: "新增题目"
                icon: "add"
                variant: DsButtonVariant.primary
                size: DsButtonSize.md
                enabled: !toolbar.managed
                onPressed: toolbar.add()
            }
            DsButton {
                objectName: "importButton"
                label: toolbar.importing ? "正在导入…" : "Excel 导入"
                icon: "table_view"
                variant: DsButtonVariant.secondary
                size: DsButtonSize.md
                enabled: !toolbar.importing && !toolbar.importPicking && !toolbar.managed
                onPressed: toolbar.importExcel()
            }
            DsButton {
                objectName: "clearButton"
                label: "清空题库"
                icon: "delete_sweep"
                variant: DsButtonVariant.dangerGhost
                size: DsButtonSize.md
                enabled: !toolbar.managed
                onPressed: toolbar.clearAll()
            }
        }

        // The list's order, the answer counts, export and template.
        WrapRow {
            id: orderRow
            objectName: "orderRow"
            x: 20
            y: inner.buttonsBottom + 12
            width: inner.innerWidth
            height: implicitHeight
            hSpacing: 12
            vSpacing: 8
            DsText {
                height: 42
                verticalAlignment: Text.AlignVCenter
                text: "排序"
                textStyle: "caption"
                color: Ds.inkSecondary
            }
            DsSegmented {
                objectName: "orderChoice"
                items: [{ "label": "最新添加", "value": false }, { "label": "最难优先", "value": true }]
                value: toolbar.hardestFirst
                onChanged: value => toolbar.orderChosen(value)
            }
            Item {
                implicitWidth: resetCounts.implicitWidth
                implicitHeight: 42
                DsButton {
                    id: resetCounts
                    objectName: "resetCountsButton"
                    y: 3
                    label: "清零统计"
                    icon: "restart_alt"
                    variant: DsButtonVariant.dangerGhost
                    size: DsButtonSize.sm
                    onPressed: toolbar.resetCounts()
                }
            }
            Item {
                implicitWidth: exportButton.implicitWidth
                implicitHeight: 42
                DsButton {
                    id: exportButton
                    objectName: "exportButton"
                    y: 3
                    label: "导出题库"
                    icon: "file_download"
                    variant: DsButtonVariant.secondary
                    size: DsButtonSize.sm
                    enabled: !toolbar.exporting
                    onPressed: toolbar.exportBank()
                }
            }
            Item {
                implicitWidth: templateButton.implicitWidth
                implicitHeight: 42
                DsButton {
                    id: templateButton
                    objectName: "templateButton"
                    y: 3
                    label: "下载模板"
                    icon: "description"
                    variant: DsButtonVariant.secondary
                    size: DsButtonSize.sm
                    enabled: !toolbar.exporting
                    onPressed: toolbar.downloadTemplate()
                }
            }
            Item {
                visible: !toolbar.managed
                implicitWidth: syncButton.implicitWidth
                implicitHeight: 42
                DsButton {
                    id: syncButton
                    objectName: "syncButton"
                    y: 3
                    label: "题库同步"
                    icon: "sync"
                    variant: DsButtonVariant.secondary
                    size: DsButtonSize.sm
                    onPressed: toolbar.syncSettings()
                }
            }
        }

        Row {
            id: progress
            objectName: "importProgress"
            visible: toolbar.importing
            x: 20
            y: orderRow.y + orderRow.height + 12
            spacing: 10
            DsSpinner {
                anchors.verticalCenter: parent.verticalCenter
                size: 18
                stroke: 2
            }
            DsText {
                objectName: "importProgressText"
                anchors.verticalCenter: parent.verticalCenter
                text: toolbar.rowsRead <= 0 ? "正在读取 Excel 文件…"
                    : toolbar.picturesRead > 0 ? "正在导入，已读取 " + toolbar.rowsRead + " 行、" + toolbar.picturesRead + " 张图片…"
                    : "正在导入，已读取 " + toolbar.rowsRead + " 行…"
                textStyle: "caption"
                color: Ds.inkSecondary
            }
        }
    }
}
