import QtQuick
import Quizmoor

// The editor's answer panel for the chosen type: letter chips for multiple choice
// (several, amber), the true/false buttons (violet), or letter chips for one answer
// (blue) for single choice and any other type. When a save was refused for the answer,
// the panel is edged in red with the reason under it.
//   editor: QuestionEditor
Item {
    id: answers
    property QuestionEditor editor

    readonly property int panelKind: editor ? editor.panel : QuestionEditor.Single
    readonly property bool multiple: panelKind === QuestionEditor.Multiple
    readonly property bool trueFalse: panelKind === QuestionEditor.TrueFalse
    readonly property string single: editor ? editor.singleAnswer : ""
    readonly property var chosen: editor ? editor.multiAnswers : []
    readonly property string error: editor ? editor.answerError : ""

    implicitHeight: panel.implicitHeight + (error.length > 0 ? 8 + reason.height : 0)

    AnswerPanel {
        id: panel
        width: parent.width
        icon: answers.multiple ? "checklist" : answers.trueFalse ? "rule" : "check_circle_outline"
        tone: answers.multiple ? "warning" : answers.trueFalse ? "accent" : "brand"
        title: answers.multiple ? "正确答案 · 多选" : answers.trueFalse ? "正确答案 · 判断" : "正确答案 · 单选"
        hint: answers.multiple ? "可勾选多个选项" : answers.trueFalse ? "选择「正确」或「错误」" : "仅可选择一个选项"
        invalid: answers.error.length > 0

        Item {
            implicitHeight: answers.trueFalse ? judgments.height : chips.height

            Flow {
                id: chips
                visible: !answers.trueFalse
                width: parent.width
                spacing: 8
                Repeater {
                    model: ["A", "B", "C", "D"]
                    LetterChip {
                        required property string modelData
                        objectName: "letterChip" + modelData
                        letter: modelData
                        tone: answers.multiple ? "warning" : "brand"
                        selected: answers.multiple ? answers.chosen.indexOf(modelData) >= 0 : answers.single === modelData
                        onTap: answers.editor.tapAnswer(modelData)
                    }
                }
            }
            Row {
                id: judgments
                visible: answers.trueFalse
                width: parent.width
                spacing: 12
                JudgmentButton {
                    objectName: "judgmentTrue"
                    width: (judgments.width - 12) / 2
                    label: "正确"
                    icon: "check"
                    selected: answers.single === "A"
                    onTap: answers.editor.tapAnswer("A")
                }
                JudgmentButton {
                    objectName: "judgmentFalse"
                    width: (judgments.width - 12) / 2
                    label: "错误"
                    icon: "close"
                    selected: answers.single === "B"
                    onTap: answers.editor.tapAnswer("B")
                }
            }
        }
    }

    DsHintBar {
        id: reason
        objectName: "answerError"
        y: panel.height + 8
        width: parent.width
        visible: answers.error.length > 0
        text: answers.error
        icon: "error_outline"
        tone: "danger"
    }
}
