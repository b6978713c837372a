import QtQuick
import Quizmoor

// The PIN dialog's content: the six boxes, the keypad and "确认进入". Holds the entry
// state; created when the dialog opens and destroyed when it closes, so each opening
// starts empty and a pending reset dies with it. Takes the keyboard focus.
FocusScope {
    id: root
    readonly property alias entry: entry
    readonly property alias boxes: boxes

    signal succeeded()

    implicitHeight: column.implicitHeight
    focus: true

    PinEntry {
        id: entry
        onAccepted: root.succeeded()
        onRejected: boxes.shake()
    }

    Keys.onPressed: (event) => { event.accepted = entry.onKey(event.key) }

    Column {
        id: column
        width: parent.width

        PinBoxes {
            id: boxes
            objectName: "pinBoxes"
            width: parent.width
            filled: entry.length
            error: entry.hasError
            Accessible.role: Accessible.StaticText
            Accessible.name: entry.accessibleLabel
        }
        Item { width: 1; height: 24 }
        PinKeypad {
            objectName: "pinKeypad"
            width: parent.width
            // Locked after too many wrong PINs: the keys take nothing and say so.
            enabled: !entry.locked
            opacity: entry.locked ? 0.45 : 1
            onDigit: (d) => entry.onDigit(d)
            onClear: entry.onClear()
            onBackspace: entry.onBackspace()
        }
        Item { width: 1; height: 16 }
        DsButton {
            objectName: "confirmButton"
            width: parent.width
            label: "确认进入"
            variant: "primary"
            size: "md"
            expand: true
            enabled: entry.complete && !entry.locked
            onPressed: entry.verify()
        }
    }
}
