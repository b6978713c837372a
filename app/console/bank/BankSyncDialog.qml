import QtQuick
import Quizmoor

// "题库同步设置": the address of the published workbook, the publisher's public key line,
// the bank's name as the publisher signs it, the check interval in minutes and the optional report address, each with its error
// under it. "保存" stores them when all are fit; while a source is stored "停用同步" offers
// to hand the bank back to local editing. The close button and "取消" close it unchanged.
//   form: BankSyncForm; signals save(), stop(), dismiss()
DsDialog {
    id: dialog
    property BankSyncForm form
    signal save()
    signal stop()
    signal dismiss()

    objectName: "bankSyncDialog"
    title: "题库同步设置"
    subtitle: "从发布者签名的题库文件自动更新本机题库"
    icon: "sync"
    tone: "brand"
    maxWidth: 560
    showClose: true

    actions: [
        DsButton {
            objectName: "bankSyncStop"
            visible: dialog.form !== null && dialog.form.following
            label: "停用同步"
            variant: DsButtonVariant.dangerGhost
            size: DsButtonSize.md
            expand: true
            onPressed: dialog.stop()
        },
        DsButton {
            objectName: "bankSyncCancel"
            label: "取消"
            variant: DsButtonVariant.secondary
            size: DsButtonSize.md
            expand: true
            onPressed: dialog.close()
        },
        DsButton {
            objectName: "bankSyncSave"
            label: "保存"
            variant: DsButtonVariant.primary
            size: DsButtonSize.md
            expand: true
            onPressed: dialog.save()
        }
    ]
    onClosed: dialog.dismiss()

    component LabeledField: Column {
        id: labeled
        property string label
        property string note
        property string error
        property TextController controller
        property string hint
        property int hints: Qt.ImhNone
        property string objectId
        width: parent ? parent.width : 0
        spacing: 6
        DsText {
            text: labeled.label
            textStyle: "label"
        }
        ConsoleTextField {
            objectName: labeled.objectId
            width: parent.width
            controller: labeled.controller
            hint: labeled.hint
            inputMethodHints: labeled.hints
        }
        DsHintBar {
            width: parent.width
            visible: text.length > 0
            text: labeled.error.length > 0 ? labeled.error : labeled.note
            icon: labeled.error.length > 0 ? "error_outline" : "info_outline"
            tone: labeled.error.length > 0 ? "danger" : "neutral"
        }
    }

    Column {
        width: parent ? parent.width : 0
        spacing: 14

        LabeledField {
            objectId: "bankSyncUrl"
            label: "题库地址"
            hint: "https://example.com/bank.xlsx"
            note: "签名文件须放在同一位置，文件名后加 .sig"
            controller: dialog.form ? dialog.form.url : null
            error: dialog.form ? dialog.form.urlError : ""
            hints: Qt.ImhUrlCharactersOnly | Qt.ImhNoAutoUppercase
        }
        LabeledField {
            objectId: "bankSyncKey"
            label: "发布者公钥"
            hint: "publisher.pub 中的一行"
            controller: dialog.form ? dialog.form.publicKey : null
            error: dialog.form ? dialog.form.publicKeyError : ""
            hints: Qt.ImhNoAutoUppercase | Qt.ImhNoPredictiveText
        }
        LabeledField {
            objectId: "bankSyncName"
            label: "题库名称"
            hint: "与发布者签名时的名称一致"
            note: "只接受发布者以此名称签名的题库"
            controller: dialog.form ? dialog.form.bankName : null
            error: dialog.form ? dialog.form.bankNameError : ""
        }
        LabeledField {
            objectId: "bankSyncInterval"
            label: "检查间隔（分钟）"
            hint: "15"
            note: "5 到 1440 分钟"
            controller: dialog.form ? dialog.form.interval : null
            error: dialog.form ? dialog.form.intervalError : ""
            hints: Qt.ImhDigitsOnly
        }
        LabeledField {
            objectId: "bankSyncReport"
            label: "统计上报地址（可选）"
            hint: "https://example.com/reports/"
            note: "各终端的作答次数上报到此处，不含任何访客信息"
            controller: dialog.form ? dialog.form.reportUrl : null
            error: dialog.form ? dialog.form.reportUrlError : ""
            hints: Qt.ImhUrlCharactersOnly | Qt.ImhNoAutoUppercase
        }
    }
}
