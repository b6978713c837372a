import QtQuick
import Quizmoor

// Two options of a bank card: side by side, half each and 16 apart, from 480 wide;
// one above the other, 8 apart, when narrower.
//   firstLetter, firstText, secondLetter, secondText
Item {
    id: pair
    property string firstLetter
    property string firstText
    property string secondLetter
    property string secondText
    readonly property bool sideBySide: width >= 480

    implicitHeight: sideBySide ? Math.max(first.implicitHeight, second.implicitHeight)
                               : first.implicitHeight + 8 + second.implicitHeight

    OptionView {
        id: first
        width: pair.sideBySide ? (pair.width - 16) / 2 : pair.width
        letter: pair.firstLetter
        text: pair.firstText
    }
    OptionView {
        id: second
        x: pair.sideBySide ? first.width + 16 : 0
        y: pair.sideBySide ? 0 : first.implicitHeight + 8
        width: first.width
        letter: pair.secondLetter
        text: pair.secondText
    }
}
