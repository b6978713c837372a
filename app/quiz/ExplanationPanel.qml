pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Quizmoor

// After answering: whether it was right, the correct answer after a wrong one, and the
// question's explanation.
Item {
    id: panel
    property bool correct: false
    property string answerText
    property string explanation
    property bool compact: false

    readonly property var tone: Ds.tone(correct ? "success" : "danger")
    readonly property color toneColor: tone.fg

    implicitHeight: body.implicitHeight + 40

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
                name: panel.correct ? "check_circle" : "cancel"
                size: 18
                color: panel.tone.fg
            }
            DsText {
                objectName: "verdict"
                Layout.fillWidth: true
                text: panel.correct ? "回答正确" : "回答错误"
                textStyle: "subtitle"
                color: panel.tone.fg
            }
            Loader {
                active: !panel.correct && !panel.compact
                visible: active
                sourceComponent: answerLine
            }
        }
        Loader {
            Layout.topMargin: 6
            active: !panel.correct && panel.compact
            visible: active
            sourceComponent: answerLine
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
        }
        DsText {
            objectName: "explanationText"
            Layout.fillWidth: true
            Layout.topMargin: 6
            text: panel.explanation.length > 0 ? panel.explanation : "本题暂无解析内容"
            textStyle: "body"
            color: Ds.ink
            wrapMode: Text.Wrap
        }
    }

    Component {
        id: answerLine
        Row {
            objectName: "answerLine"
            spacing: 0
            DsText {
                anchors.baseline: answer.baseline
                text: "正确答案 "
                textStyle: "caption"
            }
            DsText {
                id: answer
                objectName: "correctAnswer"
                text: panel.answerText
                textStyle: "bodyStrong"
                color: Ds.tone("success").fg
            }
        }
    }
}
