import QtQuick
import Quizmoor

// The ten hardest questions of the bank by the answer counts it keeps (all time, not the
// period): rank, the question's text on one line, its correct rate and counts. Tapping a
// row asks to open the question in the bank tab.
//   questions: StatsLogic.hardest; signal chosen(var id)
DsCard {
    id: card
    property var questions: []
    signal chosen(var id)

    radius: 18
    insets: 20

    Column {
        id: column
        width: parent.width
        spacing: 0

        DsText {
            width: parent.width
            text: "最难的 10 道题"
            textStyle: "title"
        }
        DsText {
            width: parent.width
            text: "按题库累计的作答次数统计，与所选时段无关；点按一题可在「题目管理」中打开"
            textStyle: "caption"
            wrapMode: Text.Wrap
        }
        Item { width: 1; height: 10 }
        DsText {
            visible: card.questions.length === 0
            width: parent.width
            topPadding: 12
            text: "还没有题目被作答过"
            textStyle: "body"
            color: Ds.inkMuted
        }
        Repeater {
            model: card.questions
            Item {
                id: row
                required property var modelData
                required property int index
                objectName: "hardestRow" + index
                width: column.width
                height: 56
                readonly property bool narrow: width < 520

                Rectangle {
                    anchors.fill: parent
                    radius: 10
                    color: tap.pressed ? Ds.fill : tap.hovered ? Ds.fieldFill : "transparent"
                }
                Rectangle {
                    visible: row.index > 0
                    x: 8
                    width: parent.width - 16
                    height: 1
                    color: Ds.border
                }
                Rectangle {
                    id: rank
                    x: 8
                    anchors.verticalCenter: parent.verticalCenter
                    width: 28
                    height: 28
                    radius: 14
                    color: row.index < 3 ? Ds.dangerSoft : Ds.fill
                    DsText {
                        anchors.centerIn: parent
                        text: String(row.modelData.rank)
                        textStyle: "label"
                        color: row.index < 3 ? Ds.danger : Ds.inkSecondary
                    }
                }
                DsText {
                    x: rank.x + rank.width + 12
                    width: Math.max(0, right.x - x - 12)
                    anchors.verticalCenter: parent.verticalCenter
                    text: row.modelData.content
                    textStyle: "bodyStrong"
                    font.weight: 500
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
                Row {
                    id: right
                    x: parent.width - width - 8
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 10
                    DsText {
                        visible: !row.narrow
                        anchors.verticalCenter: parent.verticalCenter
                        text: row.modelData.counts
                        textStyle: "caption"
                    }
                    DsBadge {
                        anchors.verticalCenter: parent.verticalCenter
                        label: "正确率 " + row.modelData.rate
                        tone: row.modelData.tone
                        dense: true
                    }
                    DsIcon {
                        anchors.verticalCenter: parent.verticalCenter
                        name: "chevron_right"
                        size: 18
                        color: Ds.inkFaint
                    }
                }
                DsTap {
                    id: tap
                    anchors.fill: parent
                    semanticLabel: row.modelData.content
                    onTap: card.chosen(row.modelData.id)
                }
            }
        }
    }
}
