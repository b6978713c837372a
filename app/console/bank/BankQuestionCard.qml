import QtQuick
import Quizmoor

// One question of the bank tab: a lifting card with a stripe in the type's tone, the
// number chip, two lines of question text, the picture's thumbnail when it has one and
// the type badge; the options box (C and D
// left out only for true/false); the footer with the answer, explanation and answer-count
// badges and the edit and delete buttons. Until its texts have arrived it shows grey bars.
// Without `editable` (a bank that follows a published source) the two buttons are left out.
//   the bank list's roles as required properties; editable; signals edit(), remove()
HoverLiftCard {
    id: card
    required property var questionId
    property bool editable: true
    required property bool loaded
    required property string chipText
    required property string content
    required property string typeLabel
    required property string tone
    required property string optionA
    required property string optionB
    required property string optionC
    required property string optionD
    required property bool showOptionsCD
    required property string answerText
    required property bool hasExplanation
    required property string countsText
    required property string countsTone
    required property string picture
    signal edit()
    signal remove()

    readonly property var toneColors: Ds.tone(tone)
    readonly property real innerWidth: width - 24 - 20

    implicitHeight: body.y + body.height + 20

    // The stripe along the left edge, inside the rounded corners.
    Item {
        width: 4
        height: card.height
        clip: true
        Rectangle {
            width: 40
            height: parent.height
            radius: 18
            color: card.toneColors.fg
        }
    }

    Column {
        id: body
        x: 24
        y: 20
        width: card.innerWidth
        spacing: 16

        // Head: number chip, question text, the picture's thumbnail, type badge.
        Item {
            width: parent.width
            height: Math.max(chip.height, text.height, badge.height, thumb.visible ? thumb.height : 0)

            Rectangle {
                id: chip
                width: Math.max(40, chipLabel.implicitWidth + 16)
                height: chipLabel.implicitHeight + 12
                radius: 8
                color: Ds.fill
                DsText {
                    id: chipLabel
                    anchors.centerIn: parent
                    text: card.chipText
                    textStyle: "bodyStrong"
                    color: Ds.inkSecondary
                }
            }
            DsText {
                id: text
                objectName: "cardContent"
                x: chip.width + 12
                width: (thumb.visible ? thumb.x : badge.x) - 12 - x
                text: card.content
                textStyle: "subtitle"
                font.pixelSize: 16
                lineHeight: font.pixelSize * 1.5
                wrapMode: Text.Wrap
                elide: Text.ElideRight
                maximumLineCount: 2
            }
            Rectangle {
                visible: !card.loaded
                x: text.x
                y: 6
                width: text.width * 0.6
                height: 12
                radius: 6
                color: Ds.fill
            }
            Rectangle {
                id: thumb
                objectName: "cardPicture"
                visible: card.picture.length > 0
                x: badge.x - 12 - width
                width: 64
                height: 64
                radius: 10
                color: Ds.fill
                Image {
                    anchors.fill: parent
                    source: thumb.visible ? QuestionThumbs.url(card.picture) : ""
                    sourceSize: Qt.size(128, 128)
                    asynchronous: true
                    cache: false
                }
            }
            DsBadge {
                id: badge
                x: parent.width - width
                label: card.typeLabel
                tone: card.tone
                dense: false
            }
        }

        // Options.
        Rectangle {
            width: parent.width
            height: options.height + 32
            radius: 10
            color: Ds.fieldFill
            border.width: 1
            border.color: Ds.border
            Column {
                id: options
                x: 16
                y: 16
                width: parent.width - 32
                spacing: 12
                OptionPair {
                    width: parent.width
                    firstLetter: "A"
                    firstText: card.optionA
                    secondLetter: "B"
                    secondText: card.optionB
                }
                OptionPair {
                    width: parent.width
                    visible: card.showOptionsCD
                    firstLetter: "C"
                    firstText: card.optionC
                    secondLetter: "D"
                    secondText: card.optionD
                }
            }
        }

        // Footer: badges, then the two actions at the right end.
        Item {
            id: footer
            readonly property bool oneRow: width >= 480
            width: parent.width
            height: oneRow ? Math.max(badges.height, actions.height)
                           : badges.height + 8 + actions.height

            Flow {
                id: badges
                width: footer.oneRow ? parent.width - actions.width - 16 : parent.width
                y: footer.oneRow ? (footer.height - height) / 2 : 0
                spacing: 8
                DsBadge {
                    objectName: "answerBadge"
                    label: card.answerText
                    tone: "success"
                    icon: "check_circle_outline"
                    dense: false
                }
                DsBadge {
                    label: card.hasExplanation ? "含解析" : "无解析"
                    tone: card.hasExplanation ? "accent" : "neutral"
                    icon: "lightbulb_outline"
                    dense: false
                }
                // How visitors did on it: correct rate and how often answered.
                DsBadge {
                    objectName: "countsBadge"
                    label: card.countsText
                    tone: card.countsTone
                    icon: "insights"
                    dense: false
                }
            }
            Row {
                id: actions
                x: parent.width - width
                y: footer.oneRow ? (footer.height - height) / 2 : badges.height + 8
                spacing: 4
                DsIconButton {
                    objectName: "editButton"
                    visible: card.editable
                    icon: "edit"
                    tone: "brand"
                    size: 34
                    tooltip: "编辑题目"
                    onTap: card.edit()
                }
                DsIconButton {
                    objectName: "deleteButton"
                    visible: card.editable
                    icon: "delete_outline"
                    tone: "danger"
                    size: 34
                    tooltip: "删除题目"
                    onTap: card.remove()
                }
            }
        }
    }
}
