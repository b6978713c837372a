pragma ComponentBehavior: Bound
import QtQuick
import Quizmoor

// The PIN keypad: four rows of three keys, 8 apart.
Grid {
    id: root
    signal digit(string d)
    signal clear()
    signal backspace()

    readonly property real keyWidth: (width - 2 * spacing) / 3

    columns: 3
    spacing: 8

    Repeater {
        model: ["1", "2", "3", "4", "5", "6", "7", "8", "9"]
        KeypadKey {
            required property string modelData
            width: root.keyWidth
            label: modelData
            onTapped: root.digit(modelData)
        }
    }
    KeypadKey {
        width: root.keyWidth
        label: "清空"
        secondary: true
        onTapped: root.clear()
    }
    KeypadKey {
        width: root.keyWidth
        label: "0"
        onTapped: root.digit("0")
    }
    KeypadKey {
        width: root.keyWidth
        icon: "backspace"
        secondary: true
        onTapped: root.backspace()
    }
}
