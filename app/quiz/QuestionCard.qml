import QtQuick
import QtQuick.Layouts
import Quizmoor

// The current question: type and state in the header, the text, the options, the
// explanation after answering and the bottom area. Its content changes in place when the
// run moves on.
DsCard {
    id: card
    property QuizLogic logic
    property bool compact: false

    readonly property string type: logic ? logic.questionType : ""
    readonly property int kind: logic ? logic.questionKind : QuizLogic.Other
    readonly property bool answered: logic ? logic.isAnswered : false
    // The explanation has finished opening after an answer.
    signal explanationOpened()

    radius: 24
    insets: compact ? 20 : 28

    ColumnLayout {
        width: parent.width
        spacing: 0

        // Header: the type badge, then the result or a hint at the right end.
        RowLayout {
            Layout.fillWidth: true
            spacing: 12
            DsBadge {
                objectName: "typeBadge"
                Layout.alignment: Qt.AlignTop
                label: card.type
                tone: card.kind === QuizLogic.Single ? DsBadgeTone.brand
                    : card.kind === QuizLogic.Multiple ? DsBadgeTone.warning
                    : card.kind === QuizLogic.TrueFalse ? DsBadgeTone.accent : DsBadgeTone.neutral
            }
            Item { Layout.fillWidth: true; visible: card.answered }
            DsBadge {
                objectName: "verdictBadge"
                visible: card.answered
                Layout.alignment: Qt.AlignTop
                label: card.logic && card.logic.isCorrect ? "回答正确" : "回答错误"
                tone: card.logic && card.logic.isCorrect ? DsBadgeTone.success : DsBadgeTone.danger
                icon: card.logic && card.logic.isCorrect ? "check" : "close"
            }
            DsText {
                objectName: "headerHint"
                visible: !card.answered
                Layout.fillWidth: true
                text: card.logic && card.logic.multipleChoice ? "选择全部正确选项后提交" : "点击选项即完成作答"
                textStyle: "caption"
                horizontalAlignment: Text.AlignRight
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
            }
        }

        DsText {
            objectName: "questionContent"
            Layout.fillWidth: true
            Layout.topMargin: 16
            text: card.logic ? card.logic.questionContent : ""
            textStyle: "titleLarge"
            font.pixelSize: card.compact ? 18 : 21
            lineHeight: font.pixelSize * 1.55
            wrapMode: Text.Wrap
        }

        DsDivider {
            Layout.fillWidth: true
            Layout.topMargin: 24
            Layout.bottomMargin: 8
        }

        OptionList {
            Layout.fillWidth: true
            options: card.logic ? card.logic.options : []
            onOptionTapped: (letter) => card.logic.toggleOption(letter, card.type)
        }

        // The explanation slides open once the question is answered.
        Item {
            id: drawer
            objectName: "explanationDrawer"
            Layout.fillWidth: true
            // 0 closed, 1 open; the height follows the panel's own height as it lays out.
            property real openness: 0
            implicitHeight: openness * (explanationLoader.implicitHeight + 16)
            clip: openness < 1
            states: State {
                name: "open"
                when: card.answered
                PropertyChanges { target: drawer; openness: 1 }
            }
            transitions: Transition {
                to: "open"
                SequentialAnimation {
                    NumberAnimation { property: "openness"; duration: 240; easing.type: Easing.OutCubic }
                    ScriptAction { script: card.explanationOpened() }
                }
            }
            Loader {
                id: explanationLoader
                y: 16
                width: parent.width
                active: card.answered
                sourceComponent: explanationComponent
            }
            Component {
                id: explanationComponent
                ExplanationPanel {
                    objectName: "explanationPanel"
                }
            }
            Binding {
                target: explanationLoader.item
                when: explanationLoader.item !== null
                property: "logic"
                value: card.logic
            }
            Binding {
                target: explanationLoader.item
                when: explanationLoader.item !== null
                property: "compact"
                value: card.compact
            }
        }

        QuizBottomArea {
            Layout.fillWidth: true
            Layout.topMargin: 8
            logic: card.logic
        }
    }
}
