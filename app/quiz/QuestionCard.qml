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
    // The height the card may take without the page scrolling (the view's).
    property real availableHeight: 0
    // The explanation has finished opening after an answer.
    signal explanationOpened()

    radius: 24
    insets: compact ? 20 : 28

    // The picture takes what the rest of the card leaves of the available height (before
    // the answer, while the explanation is closed), at most its height at the card's full
    // width (and twice its own size), at least enough to make it out: below that the
    // page scrolls.
    readonly property bool hasPicture: logic ? logic.hasPicture : false
    readonly property size pictureSize: logic ? logic.pictureSize : Qt.size(0, 0)
    readonly property real pictureInnerWidth: Math.max(0, column.width - 16)
    // (The bottom area counted as tall as its button, so that answering keeps the size.)
    readonly property real restHeight: 2 * insets + header.height + 16 + questionText.height + 20 + 20 + 1 + 8
                                       + options.height + 8 + Math.max(bottomArea.implicitHeight, 52 * Ds.visitorScale)
    readonly property real pictureNaturalHeight: pictureSize.width > 0 && pictureSize.height > 0
        ? Math.min(pictureInnerWidth * pictureSize.height / pictureSize.width, 2 * pictureSize.height) + 16
        : pictureInnerWidth * 0.75 + 16
    readonly property real pictureMinHeight: compact ? 160 : 220
    readonly property real pictureHeight: Math.max(pictureMinHeight,
                                                   Math.min(pictureNaturalHeight, availableHeight - restHeight))

    // The largest box the picture may be shown in, for decoding it ahead.
    function reportPictureBox() {
        if (logic && pictureInnerWidth > 0 && availableHeight > 0)
            logic.setPictureBox(pictureInnerWidth, Math.max(pictureMinHeight, availableHeight - restHeight),
                                Screen.devicePixelRatio)
    }
    onPictureInnerWidthChanged: reportPictureBox()
    onAvailableHeightChanged: reportPictureBox()
    onLogicChanged: reportPictureBox()

    ColumnLayout {
        id: column
        width: parent.width
        spacing: 0

        // Header: the type badge, then the result or a hint at the right end.
        RowLayout {
            id: header
            Layout.fillWidth: true
            spacing: 12
            DsBadge {
                objectName: "typeBadge"
                Layout.alignment: Qt.AlignTop
                label: card.type
                sizeScale: Ds.visitorScale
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
                sizeScale: Ds.visitorScale
            }
            DsText {
                objectName: "headerHint"
                visible: !card.answered
                Layout.fillWidth: true
                text: card.logic && card.logic.multipleChoice ? "选择全部正确选项后提交" : "点击选项即完成作答"
                textStyle: "caption"
                sizeScale: Ds.visitorScale
                horizontalAlignment: Text.AlignRight
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
            }
        }

        DsText {
            id: questionText
            objectName: "questionContent"
            Layout.fillWidth: true
            Layout.topMargin: 16
            text: card.logic ? card.logic.questionContent : ""
            textStyle: "titleLarge"
            font.pixelSize: Math.round((card.compact ? 18 : 21) * Ds.visitorScale)
            lineHeight: font.pixelSize * 1.55
            wrapMode: Text.Wrap
        }

        QuestionPicture {
            objectName: "questionPicture"
            visible: card.hasPicture
            Layout.fillWidth: true
            Layout.topMargin: 20
            Layout.preferredHeight: card.hasPicture ? card.pictureHeight : 0
            logic: card.logic
        }

        DsDivider {
            Layout.fillWidth: true
            Layout.topMargin: card.hasPicture ? 20 : 24
            Layout.bottomMargin: 8
        }

        OptionList {
            id: options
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
            id: bottomArea
            Layout.fillWidth: true
            Layout.topMargin: 8
            logic: card.logic
        }
    }
}
