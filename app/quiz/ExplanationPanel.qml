import QtQuick
import QtQuick.Layouts
import Quizmoor

// After answering: whether it was right, the correct answer after a wrong one, and the
// question's explanation. Enters afresh each time a question is answered.
DsAppear {
    id: panel
    property QuizLogic logic
    property bool compact: false

    readonly property bool correct: logic ? logic.isCorrect : false
    readonly property string answerText: logic ? logic.correctAnswerText : ""
    readonly property string explanation: logic ? logic.questionExplanation : ""
    readonly property var tone: Ds.tone(correct ? "success" : "danger")
    readonly property color toneColor: tone.fg

    offsetY: 8
    duration: 260

    Item {
        implicitHeight: body.implicitHeight + 40
        width: panel.width

        Rectangle {
            anchors.fill: parent
            radius: 14
            color: panel.tone.soft
            border.width: 1
            border.color: panel.tone.border
        }

        ColumnLayout {
            id: body
            anchors.fill: parent
            anchors.margins: 20
            spacing: 0

            RowLayout {
                Layout.fillWidth: true
                spacing: 8
                DsIcon {
                    name: panel.correct ? "check" : "close"
                    size: 18 * Ds.visitorScale
                    color: panel.toneColor
                }
                DsText {
                    objectName: "verdict"
                    Layout.fillWidth: true
                    text: panel.correct ? "回答正确" : "回答错误"
                    textStyle: "subtitle"
                    sizeScale: Ds.visitorScale
                    color: panel.toneColor
                }
                // Wide: the correct answer at the end of the header row.
                CorrectAnswerLine {
                    objectName: "answerLine"
                    visible: !panel.correct && !panel.compact
                    answer: panel.answerText
                }
            }
            // Compact: the correct answer under the header.
            CorrectAnswerLine {
                objectName: "answerLine"
                visible: !panel.correct && panel.compact
                Layout.topMargin: 6
                answer: panel.answerText
            }
            Rectangle {
                Layout.fillWidth: true
                Layout.topMargin: 12
                implicitHeight: 1
                color: Qt.rgba(panel.toneColor.r, panel.toneColor.g, panel.toneColor.b, 0.16)
            }
            DsText {
                Layout.topMargin: 12
                text: "解析"
                textStyle: "label"
                sizeScale: Ds.visitorScale
            }
            DsText {
                objectName: "explanationText"
                Layout.fillWidth: true
                Layout.topMargin: 6
                text: panel.explanation.length > 0 ? panel.explanation : "本题暂无解析内容"
                textStyle: "body"
                sizeScale: Ds.visitorScale
                color: Ds.ink
                wrapMode: Text.Wrap
            }
        }
    }
}
