import QtQuick
import Quizmoor

// The import report: what an import skipped or stored with a warning. The counts per
// reason, then the first rows (row number as the spreadsheet shows it, and why), and how
// many more there were. "知道了", the close button, Escape or a click outside close it.
//   report: BankLogic.importReport; signal dismiss()
DsDialog {
    id: dialog
    property var report: ({})
    signal dismiss()

    objectName: "importReportDialog"
    title: report.title || ""
    subtitle: report.subtitle || ""
    icon: "fact_check"
    tone: "warning"
    maxWidth: 560
    showClose: true
    dismissible: true

    actions: [
        DsButton {
            objectName: "importReportClose"
            label: "知道了"
            variant: DsButtonVariant.primary
            size: DsButtonSize.md
            expand: true
            onPressed: dialog.close()
        }
    ]
    onClosed: dialog.dismiss()

    Column {
        width: parent ? parent.width : 0
        spacing: 12

        // The counts per reason.
        Flow {
            objectName: "importReportCounts"
            width: parent.width
            spacing: 8
            Repeater {
                model: dialog.report.counts || []
                DsBadge {
                    required property var modelData
                    label: modelData.label + " " + modelData.count
                    tone: modelData.skipped ? "neutral" : "warning"
                    dense: false
                }
            }
        }

        // The first rows.
        Rectangle {
            width: parent.width
            height: rows.height + 2
            radius: 10
            color: Ds.fieldFill
            border.color: Ds.border
            Column {
                id: rows
                objectName: "importReportRows"
                x: 1
                y: 1
                width: parent.width - 2
                Repeater {
                    model: dialog.report.rows || []
                    Item {
                        required property var modelData
                        required property int index
                        width: rows.width
                        height: Math.max(rowLabel.implicitHeight, reason.implicitHeight) + 16
                        Rectangle {
                            visible: index > 0
                            width: parent.width
                            height: 1
                            color: Ds.border
                        }
                        DsText {
                            id: rowLabel
                            x: 14
                            y: 8
                            width: 72
                            text: modelData.row
                            textStyle: "caption"
                            color: Ds.inkSecondary
                        }
                        DsText {
                            id: reason
                            x: 14 + 72 + 8
                            y: 8
                            width: parent.width - x - 14
                            text: modelData.text
                            textStyle: "body"
                            color: modelData.skipped ? Ds.inkMuted : Ds.ink
                            wrapMode: Text.Wrap
                        }
                    }
                }
            }
        }

        DsText {
            objectName: "importReportMore"
            visible: (dialog.report.more || 0) > 0
            width: parent.width
            text: "另有 " + (dialog.report.more || 0) + " 行未列出；可用 quizbank import --report 查看全部。"
            textStyle: "caption"
            color: Ds.inkSecondary
            wrapMode: Text.Wrap
        }
    }
}
