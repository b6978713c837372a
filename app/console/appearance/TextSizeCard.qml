import QtQuick
import Quizmoor

// The text size card: "字体大小", what it changes, and the choice 标准 / 大 / 特大 for the
// visitor screens (home, quiz, result). The console keeps its own size.
//   choices: [{ label, value }], value: the current level, signal chosen(int level)
DsCard {
    id: card
    property var choices: []
    property int value: 0
    signal chosen(int level)

    insets: 20

    SettingRow {
        width: parent.width
        icon: "format_size"
        tone: "accent"
        title: "字体大小"
        description: "放大首页、答题页和成绩页的文字、选项与按钮，方便长者阅读"
        DsSegmented {
            objectName: "textSizeChoice"
            items: card.choices
            value: card.value
            onChanged: value => card.chosen(value)
        }
    }
}
