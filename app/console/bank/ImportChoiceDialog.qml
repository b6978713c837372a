import QtQuick
import Quizmoor

// What an import does with the bank, asked once the workbook is picked: "追加到题库"
// (every question of the workbook is added), "跳过已有的题目" (those the bank holds, same
// type, content and options, are left out), "替换整个题库" (asked again; questions left
// unchanged keep their answer counts). "取消", the close button or Escape import nothing.
//   fileName: the workbook's name; signal chosen(int mode): ImportMode as a number, -1 cancels
DsDialog {
    id: dialog
    property string fileName
    signal chosen(int mode)
    property bool answered: false

    objectName: "importChoiceDialog"
    title: "导入题库"
    subtitle: "「" + fileName + "」中的题目如何放入题库？"
    icon: "file_upload"
    tone: "brand"
    maxWidth: 440
    showClose: true
    dismissible: true

    function answer(mode) {
        answered = true
        chosen(mode)
        close()
    }
    onClosed: if (!answered) chosen(-1)

    Column {
        width: parent ? parent.width : 0
        spacing: 10

        Repeater {
            model: [
                { mode: 0, name: "importAppend", label: "追加到题库", icon: "playlist_add",
                  note: "工作簿中的全部题目加在现有题目之后", variant: DsButtonVariant.primary },
                { mode: 1, name: "importSkip", label: "跳过已有的题目", icon: "filter_list",
                  note: "题型、题目和选项都相同的题目不再重复导入", variant: DsButtonVariant.secondary },
                { mode: 2, name: "importReplace", label: "替换整个题库", icon: "swap_horiz",
                  note: "删除现有题目，换成工作簿中的题目（会再次确认）", variant: DsButtonVariant.dangerGhost }
            ]
            Column {
                required property var modelData
                width: parent.width
                spacing: 4
                DsButton {
                    objectName: modelData.name
                    label: modelData.label
                    icon: modelData.icon
                    variant: modelData.variant
                    size: DsButtonSize.md
                    expand: true
                    width: parent.width
                    onPressed: dialog.answer(modelData.mode)
                }
                DsText {
                    width: parent.width
                    text: modelData.note
                    textStyle: "caption"
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                }
            }
        }
    }

    actions: [
        DsButton {
            objectName: "importChoiceCancel"
            label: "取消"
            variant: DsButtonVariant.secondary
            size: DsButtonSize.md
            expand: true
            onPressed: dialog.close()
        }
    ]
}
