import QtQuick
import Quizmoor

// The bank's toolbar card: "题目列表" with the count badge, and "新增题目", "Excel 导入",
// "导出题库", "下载模板" and "清空题库". One row from an inner width of 820 (wider when
// the buttons need it); below, the title group, 16, then the buttons wrapping (12 apart,
// 8 between rows). While an import runs its button is off and a progress line shows the
// rows read so far; while an export or the template is written both are off.
//   total, importing, rowsRead, exporting; signals add(), importExcel(), exportBank(),
//   downloadTemplate(), clearAll()
DsCard {
    id: toolbar
    property int total
    property bool importing
    property real rowsRead
    property bool exporting
    signal add()
    signal importExcel()
    signal exportBank()
    signal downloadTemplate()
    signal clearAll()

    radius: 18
    insets: 0

    Item {
        id: inner
        readonly property real innerWidth: toolbar.width - 40
        // From 820, and only where the title and all the buttons fit side by side.
        readonly property bool oneRow: innerWidth >= Math.max(820, title.width + 24 + buttons.implicitWidth)
        implicitWidth: 820
        implicitHeight: 32 + (oneRow ? Math.max(title.height, buttons.height)
                                     : title.height + 16 + buttons.height)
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
                label: toolbar.total + " 题"
                tone: "brand"
                dense: false
            }
        }

        WrapRow {
            id: buttons
            objectName: "toolbarButtons"
            width: inner.oneRow ? implicitWidth : Math.max(0, inner.innerWidth)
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
                onPressed: toolbar.add()
            }
            DsButton {
                objectName: "importButton"
                label: toolbar.importing ? "正在导入…" : "Excel 导入"
                icon: "table_view"
                variant: DsButtonVariant.secondary
                size: DsButtonSize.md
                enabled: !toolbar.importing
                onPressed: toolbar.importExcel()
            }
            DsButton {
                objectName: "exportButton"
                label: "导出题库"
                icon: "file_download"
                variant: DsButtonVariant.secondary
                size: DsButtonSize.md
                enabled: !toolbar.exporting
                onPressed: toolbar.exportBank()
            }
            DsButton {
                objectName: "templateButton"
                label: "下载模板"
                icon: "description"
                variant: DsButtonVariant.secondary
                size: DsButtonSize.md
                enabled: !toolbar.exporting
                onPressed: toolbar.downloadTemplate()
            }
            DsButton {
                objectName: "clearButton"
                label: "清空题库"
                icon: "delete_sweep"
                variant: DsButtonVariant.dangerGhost
                size: DsButtonSize.md
                onPressed: toolbar.clearAll()
            }
        }

        Row {
            id: progress
            objectName: "importProgress"
            visible: toolbar.importing
            x: 20
            y: (inner.oneRow ? 16 + Math.max(title.height, buttons.height)
                             : buttons.y + buttons.height) + 12
            spacing: 10
            DsSpinner {
                anchors.verticalCenter: parent.verticalCenter
                size: 18
                stroke: 2
            }
            DsText {
                objectName: "importProgressText"
                anchors.verticalCenter: parent.verticalCenter
                text: toolbar.rowsRead > 0 ? "正在导入，已读取 " + toolbar.rowsRead + " 行…" : "正在读取 Excel 文件…"
                textStyle: "caption"
                color: Ds.inkSecondary
            }
        }
    }
}
