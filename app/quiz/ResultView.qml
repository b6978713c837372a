import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Quizmoor

// The finished run: the verdict against the pass rate, the score ring, the figures and the
// way home. Built once from the run; the pass rate is read as it is built. Tight (large
// text on a short screen): no emblem and smaller gaps, so that the buttons still show.
Item {
    id: view
    property QuizLogic logic

    readonly property var result: logic ? logic.buildResult() : null
    readonly property bool passed: result ? result.passed : false
    readonly property var tone: Ds.tone(passed ? "success" : "warning")
    readonly property bool compact: DsLayout.compact
    readonly property real outer: compact ? 16 : 24
    readonly property bool tight: Ds.visitorScale > 1 && looseHeight > scroller.height - 2 * outer
    readonly property real gap: tight ? 16 : 32
    // The card's height when not tight, whatever it is now (what decides whether it must be).
    readonly property real looseHeight: 2 * (compact ? 20 : 40) + emblem.implicitHeight - 32 + 20 + headline.height
        + 8 + subline.height + (timeUp.visible ? 20 + timeUp.implicitHeight : 0) + 3 * 32 + figures.implicitHeight
        + statusStrip.implicitHeight + buttons.implicitHeight

    Flickable {
        id: scroller
        objectName: "resultScroller"
        anchors.fill: parent
        contentWidth: width
        contentHeight: Math.max(height, appear.height + 2 * view.outer)
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        T.ScrollBar.vertical: DsScrollBar {}

        DsAppear {
            id: appear
            width: Math.min(560 * Ds.visitorScale, scroller.width - 2 * view.outer)
            x: (scroller.width - width) / 2
            y: Math.max(view.outer, (scroller.height - height) / 2)
            offsetY: 14
            duration: 560

            DsCard {
                objectName: "resultCard"
                width: appear.width
                radius: 24
                insets: view.compact ? 20 : 40

                ColumnLayout {
                    width: parent.width
                    spacing: 0

                    ResultBadge {
                        id: emblem
                        objectName: "resultBadge"
                        visible: !view.tight
                        Layout.alignment: Qt.AlignHCenter
                        // The halo's room overlaps the space around the emblem.
                        Layout.topMargin: -16
                        Layout.bottomMargin: -16
                        passed: view.passed
                        color: view.tone.fg
                        fill: view.tone.soft
                        outline: view.tone.border
                    }
                    DsText {
                        id: headline
                        objectName: "headline"
                        Layout.fillWidth: true
                        Layout.topMargin: view.tight ? 0 : 20
                        text: view.passed ? "恭喜，测验通过" : "本次未达及格线"
                        textStyle: "headline"
                        font.pixelSize: Math.round((view.compact ? 22 : 28) * Ds.visitorScale)
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.Wrap
                    }
                    DsText {
                        id: subline
                        Layout.fillWidth: true
                        Layout.topMargin: 8
                        text: view.passed ? "你已完成全部题目，成绩已记录" : "距离及格线还差一点，可以再挑战一次"
                        textStyle: "body"
                        font.pixelSize: Math.round(13.5 * Ds.visitorScale)
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.Wrap
                    }

                    // The countdown ended the run.
                    DsBadge {
                        id: timeUp
                        objectName: "timeUpBadge"
                        Layout.alignment: Qt.AlignHCenter
                        Layout.topMargin: 20
                        visible: view.logic ? view.logic.timeUp : false
                        label: "时间到"
                        icon: "timer_off"
                        tone: DsBadgeTone.danger
                        sizeScale: Ds.visitorScale
                    }

                    GridLayout {
                        id: figures
                        Layout.fillWidth: true
                        Layout.topMargin: view.gap
                        columns: view.compact ? 1 : 2
                        rowSpacing: 20
                        columnSpacing: 32

                        ScoreRing {
                            objectName: "scoreRing"
                            Layout.alignment: Qt.AlignHCenter | Qt.AlignVCenter
                            result: view.result
                            color: view.tone.fg
                            compact: view.compact
                        }
                        ColumnLayout {
                            Layout.fillWidth: true
                            Layout.alignment: Qt.AlignVCenter
                            spacing: 14
                            StatLine {
                                objectName: "statTotal"
                                Layout.fillWidth: true
                                label: "题目总数"
                                value: view.result ? view.result.total : ""
                            }
                            StatLine {
                                objectName: "statCorrect"
                                Layout.fillWidth: true
                                label: "答对"
                                value: view.result ? view.result.correct : ""
                                valueColor: Ds.tone("success").fg
                            }
                            StatLine {
                                objectName: "statWrong"
                                Layout.fillWidth: true
                                label: "答错"
                                value: view.result ? view.result.wrong : ""
                                valueColor: Ds.danger
                            }
                            StatLine {
                                objectName: "statPassRate"
                                Layout.fillWidth: true
                                label: "及格线"
                                value: view.result ? view.result.passRate + "%" : ""
                            }
                        }
                    }

                    Rectangle {
                        id: statusStrip
                        objectName: "statusStrip"
                        Layout.fillWidth: true
                        Layout.topMargin: view.gap
                        implicitHeight: strip.implicitHeight + 24
                        radius: 10
                        color: view.tone.soft
                        border.width: 1
                        border.color: view.tone.border
                        Row {
                            id: strip
                            anchors.centerIn: parent
                            spacing: 8
                            DsIcon {
                                anchors.verticalCenter: parent.verticalCenter
                                name: view.passed ? "check_circle" : "info"
                                size: 18 * Ds.visitorScale
                                color: view.tone.fg
                            }
                            DsText {
                                anchors.verticalCenter: parent.verticalCenter
                                text: view.passed ? "已达到通过标准" : "未达到通过标准"
                                textStyle: "bodyStrong"
                                sizeScale: Ds.visitorScale
                                color: view.tone.fg
                            }
                        }
                    }

                    // "返回首页" first: on top when stacked, on the left side by side.
                    Item {
                        id: buttons
                        Layout.fillWidth: true
                        Layout.topMargin: view.gap
                        implicitHeight: view.compact ? homeButton.height * 2 + 12 : homeButton.height
                        readonly property real share: view.compact ? width : (width - 12) / 2

                        DsButton {
                            id: homeButton
                            objectName: "homeButton"
                            width: buttons.share
                            label: "返回首页"
                            icon: "home"
                            variant: DsButtonVariant.secondary
                            size: DsButtonSize.lg
                            sizeScale: Ds.visitorScale
                            onPressed: view.logic.leaveQuiz()
                        }
                        DsButton {
                            objectName: "endButton"
                            x: view.compact ? 0 : buttons.share + 12
                            y: view.compact ? homeButton.height + 12 : 0
                            width: buttons.share
                            label: "结束答题"
                            icon: "check"
                            variant: DsButtonVariant.primary
                            size: DsButtonSize.lg
                            sizeScale: Ds.visitorScale
                            onPressed: view.logic.leaveQuiz()
                        }
                    }
                }
            }
        }
    }
}
