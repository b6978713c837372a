import QtQuick
import QtQuick.Layouts
import Quizmoor

// The bar above the question: exit, question number, progress and countdown. Two rows
// on compact screens, one row otherwise.
Item {
    id: bar
    property QuizLogic logic
    property bool compact: false

    readonly property string numberText: "第 " + (logic ? logic.currentIndex + 1 : 1) + " 题"
    readonly property int count: logic ? logic.questionCount : 0

    implicitHeight: column.implicitHeight + (compact ? 20 : 24)

    DsElevation {
        anchors.fill: parent
        radius: 18
        shadows: DsShadow.card
        opaqueBox: true
    }
    Rectangle {
        anchors.fill: parent
        radius: 18
        color: Ds.surface
    }

    ColumnLayout {
        id: column
        anchors.fill: parent
        anchors.leftMargin: bar.compact ? 10 : 12
        anchors.rightMargin: bar.compact ? 10 : 14
        anchors.topMargin: bar.compact ? 10 : 12
        anchors.bottomMargin: bar.compact ? 10 : 12
        spacing: 10

        RowLayout {
            Layout.fillWidth: true
            spacing: 10

            DsIconButton {
                objectName: "quitButton"
                icon: "close"
                tooltip: "退出答题"
                tone: DsBadgeTone.neutral
                size: 34 * Ds.visitorScale
                onTap: bar.logic.quitQuiz()
            }
            DsText {
                objectName: "questionNumber"
                Layout.fillWidth: bar.compact
                text: bar.numberText
                textStyle: "subtitle"
                font.pixelSize: Math.round((bar.compact ? 15 : 15.5) * Ds.visitorScale)
                maximumLineCount: 1
                elide: Text.ElideRight
            }
            DsText {
                visible: !bar.compact
                text: " / 共 " + bar.count + " 题"
                textStyle: "caption"
                sizeScale: Ds.visitorScale
            }
            DsProgressBar {
                visible: !bar.compact
                Layout.fillWidth: true
                Layout.leftMargin: 8
                Layout.rightMargin: 8
                value: bar.logic ? bar.logic.progress : 0
                height: 6
            }
            CountdownChip {
                objectName: "countdownChip"
                text: bar.logic ? bar.logic.remainingText : ""
                low: bar.logic ? bar.logic.timeLow : false
            }
        }
        RowLayout {
            visible: bar.compact
            Layout.fillWidth: true
            Layout.leftMargin: 4
            Layout.rightMargin: 4
            spacing: 12
            DsProgressBar {
                Layout.fillWidth: true
                value: bar.logic ? bar.logic.progress : 0
                height: 6
            }
            DsText {
                text: "共 " + bar.count + " 题"
                textStyle: "caption"
                sizeScale: Ds.visitorScale
            }
        }
    }
}
