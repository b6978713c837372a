import QtQuick
import QtQuick.Templates as T
import Quizmoor

// The question editor: a modal dialog over the console to add a question or edit one.
// Header (icon tile, title, close), the scrolling form (number and type, question text,
// the picture, the four options, the answer panel of the type, explanation) and the
// footer (note, "取消", save). A click outside does not close it. It is compact (stacked
// fields, buttons sharing the width one to two) when less than 600 is available to it.
//   editor: QuestionEditor; signals save(), dismiss(), pickPicture()
T.Popup {
    id: dialog
    property QuestionEditor editor
    signal save()
    signal dismiss()
    signal pickPicture()

    readonly property real windowWidth: parent ? parent.width : 0
    readonly property real windowHeight: parent ? parent.height : 0
    // Taken when the dialog opens, as the window was then.
    property real edgeMargin: 32
    readonly property real maxHeight: Math.min(820, Math.max(320, windowHeight - 32))
    readonly property bool compact: width < 600
    readonly property real sideInset: compact ? 16 : 28
    readonly property bool editing: editor ? editor.isEdit : false

    parent: T.Overlay.overlay
    modal: true
    focus: true
    closePolicy: T.Popup.NoAutoClose
    margins: -1
    padding: 0
    width: Math.max(0, Math.min(720, windowWidth - 2 * edgeMargin))
    height: Math.min(maxHeight, header.height + 2 + form.contentHeight + footer.height)
    x: Math.round((windowWidth - width) / 2)
    y: Math.round((windowHeight - height) / 2)

    Component.onCompleted: edgeMargin = windowWidth < 600 ? 16 : 32

    T.Overlay.modal: Rectangle {
        color: "#8A000000"
    }
    enter: Transition { NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 150; easing.type: Easing.OutQuad } }

    background: Item {
        DsElevation {
            anchors.fill: parent
            radius: 24
            shadows: DsShadow.dialog
        }
        Rectangle {
            anchors.fill: parent
            radius: 24
            color: Ds.surface
        }
    }

    contentItem: Item {
        id: box

        // Header.
        Item {
            id: header
            width: parent.width
            height: 20 + Math.max(40, heading.implicitHeight) + (dialog.compact ? 16 : 20)

            Rectangle {
                id: tile
                x: dialog.sideInset
                y: 20
                width: 40
                height: 40
                radius: 10
                color: dialog.editing ? Ds.brandSoft : "#E9F8F0"
                DsIcon {
                    anchors.centerIn: parent
                    name: dialog.editing ? "edit_note" : "add"
                    size: 20
                    color: dialog.editing ? Ds.brand : "#12A150"
                }
            }
            Column {
                id: heading
                x: tile.x + tile.width + 12
                y: 20
                width: closeButton.x - 12 - x
                spacing: 2
                DsText {
                    objectName: "editorTitle"
                    width: parent.width
                    text: dialog.editing ? "编辑题目" : "新增题目"
                    textStyle: "title"
                    font.pixelSize: 18
                    elide: Text.ElideRight
                }
                DsText {
                    width: parent.width
                    text: dialog.editing ? "修改后将立即同步到数据库" : "填写题干、选项与正确答案后保存"
                    textStyle: "caption"
                    wrapMode: Text.Wrap
                }
            }
            DsIconButton {
                id: closeButton
                objectName: "editorClose"
                x: parent.width - 16 - width
                y: 20
                icon: "close"
                tone: "neutral"
                size: 34
                onTap: dialog.dismiss()
            }
        }
        Rectangle {
            id: topRule
            y: header.height
            width: parent.width
            height: 1
            color: "#EBEDF1"
        }

        // Form.
        Flickable {
            id: form
            y: topRule.y + 1
            width: parent.width
            height: bottomRule.y - y
            contentWidth: width
            contentHeight: fields.height + 40
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            interactive: contentHeight > height
            T.ScrollBar.vertical: DsScrollBar {}

            Column {
                id: fields
                x: dialog.sideInset
                y: 20
                width: form.width - 2 * dialog.sideInset

                // Number and type: side by side (2 : 3, 16 apart), stacked when compact.
                Item {
                    width: parent.width
                    height: dialog.compact ? numberField.height + 16 + typeSelector.height
                                           : Math.max(numberField.height, typeSelector.height)
                    Field {
                        id: numberField
                        objectName: "seqNumberField"
                        width: dialog.compact ? parent.width : (parent.width - 16) * 2 / 5
                        label: "题目序号"
                        hint: "如 01"
                        maxLines: 1
                        controller: dialog.editor ? dialog.editor.seqNumberField : null
                    }
                    TypeSelector {
                        id: typeSelector
                        objectName: "typeSelector"
                        x: dialog.compact ? 0 : numberField.width + 16
                        y: dialog.compact ? numberField.height + 16 : 0
                        width: dialog.compact ? parent.width : (parent.width - 16) * 3 / 5
                        value: dialog.editor ? dialog.editor.selectedType : ""
                        onChanged: value => dialog.editor.selectType(value)
                    }
                }
                Item { width: 1; height: 20 }
                Field {
                    objectName: "contentField"
                    width: parent.width
                    label: "题目内容"
                    hint: "请输入题干内容"
                    maxLines: 3
                    controller: dialog.editor ? dialog.editor.contentField : null
                }
                Item { width: 1; height: 24 }
                SectionTitle {
                    width: parent.width
                    icon: "image"
                    title: "题目图片"
                    subtitle: "选填，每道题一张"
                }
                Item { width: 1; height: 12 }
                EditorPicture {
                    objectName: "editorPicture"
                    width: parent.width
                    editor: dialog.editor
                    compact: dialog.compact
                    onPick: dialog.pickPicture()
                }
                Item { width: 1; height: 24 }
                SectionTitle {
                    width: parent.width
                    icon: "list"
                    title: "选项设置"
                    subtitle: "判断题只需填写 A / B 两项"
                }
                Item { width: 1; height: 12 }
                Grid {
                    id: optionGrid
                    readonly property real cellWidth: dialog.compact ? parent.width : (parent.width - 12) / 2
                    width: parent.width
                    columns: dialog.compact ? 1 : 2
                    columnSpacing: 12
                    rowSpacing: 12
                    OptionField {
                        objectName: "optionAField"
                        width: optionGrid.cellWidth
                        letter: "A"
                        controller: dialog.editor ? dialog.editor.optionAField : null
                    }
                    OptionField {
                        objectName: "optionBField"
                        width: optionGrid.cellWidth
                        letter: "B"
                        controller: dialog.editor ? dialog.editor.optionBField : null
                    }
                    OptionField {
                        objectName: "optionCField"
                        width: optionGrid.cellWidth
                        letter: "C"
                        controller: dialog.editor ? dialog.editor.optionCField : null
                    }
                    OptionField {
                        objectName: "optionDField"
                        width: optionGrid.cellWidth
                        letter: "D"
                        controller: dialog.editor ? dialog.editor.optionDField : null
                    }
                }
                Item { width: 1; height: 24 }
                EditorAnswerPanel {
                    id: answerPanel
                    objectName: "answerPanel"
                    width: parent.width
                    editor: dialog.editor
                    // A refused save scrolls the marked answer into view.
                    onErrorChanged: if (answerPanel.error.length > 0) Qt.callLater(() => {
                        const bottom = fields.y + answerPanel.y + answerPanel.height + 12
                        if (bottom > form.contentY + form.height)
                            form.contentY = Math.min(bottom - form.height, form.contentHeight - form.height)
                        else if (fields.y + answerPanel.y < form.contentY)
                            form.contentY = fields.y + answerPanel.y - 12
                    })
                }
                Item { width: 1; height: 20 }
                Field {
                    objectName: "explanationField"
                    width: parent.width
                    label: "题目解析"
                    hint: "选填，作答后会展示给考生"
                    maxLines: 2
                    controller: dialog.editor ? dialog.editor.explanationField : null
                }
            }
        }

        Rectangle {
            id: bottomRule
            y: footer.y - 1
            width: parent.width
            height: 1
            color: "#EBEDF1"
        }

        // Footer.
        Item {
            id: footer
            y: box.height - height
            width: parent.width
            height: 16 + (dialog.compact ? note.height + 12 + buttons.height
                                         : Math.max(note.height, buttons.height)) + 20

            DsText {
                id: note
                x: dialog.sideInset
                y: dialog.compact ? 16 : 16 + (buttons.height - height) / 2
                width: dialog.compact ? parent.width - 2 * dialog.sideInset : buttons.x - 12 - x
                text: dialog.editing ? "修改会立即生效" : "保存后可在列表中查看"
                textStyle: "caption"
                elide: Text.ElideRight
            }
            Item {
                id: buttons
                readonly property real available: parent.width - 2 * dialog.sideInset
                x: dialog.compact ? dialog.sideInset : parent.width - dialog.sideInset - width
                y: dialog.compact ? note.y + note.height + 12 : 16
                width: dialog.compact ? available : 100 + 12 + 140
                height: 44
                DsButton {
                    objectName: "editorCancel"
                    width: dialog.compact ? (buttons.width - 12) / 3 : 100
                    label: "取消"
                    variant: DsButtonVariant.secondary
                    size: DsButtonSize.md
                    expand: true
                    onPressed: dialog.dismiss()
                }
                DsButton {
                    objectName: "editorSave"
                    x: buttons.width - width
                    width: dialog.compact ? (buttons.width - 12) * 2 / 3 : 140
                    label: dialog.editing ? "保存修改" : "确认新增"
                    icon: "check"
                    variant: DsButtonVariant.primary
                    size: DsButtonSize.md
                    expand: true
                    onPressed: dialog.save()
                }
            }
        }
    }
}
