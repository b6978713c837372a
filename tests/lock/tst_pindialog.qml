import QtQuick
import QtTest
import Quizmoor

// The PIN dialog's keyboard, keypad and wrong-PIN handling (factory default PIN).
Item {
    id: root
    width: 480
    height: 800

    Component {
        id: padComponent
        PinLoginBody { width: 344 }
    }
    Component {
        id: dialogComponent
        AdminLoginDialog {}
    }

    SignalSpy { id: succeededSpy; signalName: "succeeded" }
    SignalSpy { id: rejectedSpy; signalName: "rejected" }

    TestCase {
        name: "PinDialog"
        when: windowShown

        function makePad() {
            const pad = createTemporaryObject(padComponent, root)
            pad.forceActiveFocus()
            succeededSpy.clear()
            succeededSpy.target = pad
            rejectedSpy.clear()
            rejectedSpy.target = pad.entry
            return pad
        }

        function type(digits, modifiers) {
            for (const d of digits)
                keyClick(Qt.Key_0 + Number(d), modifiers === undefined ? Qt.NoModifier : modifiers)
        }

        function test_digitsFromBothRowsAndEditingKeys() {
            const pad = makePad()
            type("12")
            type("34", Qt.KeypadModifier)
            compare(pad.entry.length, 4)
            keyClick(Qt.Key_Backspace)
            compare(pad.entry.length, 3)
            keyClick(Qt.Key_Delete)
            compare(pad.entry.length, 0)
            keyClick(Qt.Key_Backspace) // nothing to remove
            compare(pad.entry.length, 0)
            keyClick(Qt.Key_A) // not a binding
            compare(pad.entry.length, 0)
            compare(succeededSpy.count + rejectedSpy.count, 0)
        }

        function test_sixthDigitChecksAtOnce() {
            const pad = makePad()
            type("58024")
            const confirm = findChild(pad, "confirmButton")
            verify(!confirm.enabled)
            compare(succeededSpy.count, 0)
            type("7", Qt.KeypadModifier)
            compare(succeededSpy.count, 1)
        }

        function test_wrongPinShakesAndResetsAfter700ms() {
            const pad = makePad()
            type("123456")
            compare(rejectedSpy.count, 1)
            verify(pad.entry.hasError)
            tryVerify(() => pad.boxes.shakeProgress > 0.2, 400)
            // Full: further digits are ignored; the confirm button stays enabled.
            type("9")
            compare(pad.entry.length, 6)
            verify(findChild(pad, "confirmButton").enabled)
            wait(450)
            verify(pad.entry.hasError)
            tryCompare(pad.entry, "length", 0, 1000)
            verify(!pad.entry.hasError)
            compare(pad.boxes.shakeProgress, 0)
        }

        function test_enterChecksWhateverIsEntered() {
            const pad = makePad()
            type("580")
            keyClick(Qt.Key_Return)
            compare(rejectedSpy.count, 1)
            compare(pad.entry.length, 3)
            tryCompare(pad.entry, "length", 0, 1500)
            type("580")
            keyClick(Qt.Key_Enter, Qt.KeypadModifier)
            compare(rejectedSpy.count, 2)
        }

        function test_keypadKeys() {
            const pad = makePad()
            const key = (name) => findChild(pad, "key_" + name)
            mouseClick(key("5"))
            mouseClick(key("0"))
            compare(pad.entry.length, 2)
            mouseClick(key("backspace"))
            compare(pad.entry.length, 1)
            mouseClick(key("清空"))
            compare(pad.entry.length, 0)
            compare(pad.boxes.Accessible.name, "已输入 0 位密码，共 6 位")
        }

        function test_eachOpeningStartsEmpty() {
            const dialog = createTemporaryObject(dialogComponent, root)
            dialog.open()
            tryVerify(() => dialog.pad !== null && dialog.opened)
            tryVerify(() => dialog.pad.activeFocus)
            type("123456") // wrong; the reset is pending
            verify(dialog.pad.entry.hasError)
            dialog.close()
            tryVerify(() => !dialog.visible)
            wait(800) // the pending reset died with the content
            dialog.open()
            tryVerify(() => dialog.pad !== null && dialog.opened)
            compare(dialog.pad.entry.length, 0)
            verify(!dialog.pad.entry.hasError)
        }
    }
}
