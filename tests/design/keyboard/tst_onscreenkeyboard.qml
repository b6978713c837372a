import QtQuick
import QtTest
import QtQuick.VirtualKeyboard
import Quizmoor

// The on-screen keyboard in a console-like window: the layout it shows per field kind,
// pinyin typed on its keys ending in characters in the field, the field kept above it,
// and nothing where it is not allowed. Runs with QT_IM_MODULE=qtvirtualkeyboard.
Item {
    id: window
    width: 1280
    height: 720

    Flickable {
        id: page
        width: parent.width
        height: parent.height - OnScreenKeyboard.inset
        contentHeight: 1400
        Column {
            y: 40
            x: 40
            spacing: 600
            DsTextField { id: title; objectName: "title"; width: 400 }
            DsTextField { id: number; width: 200; inputMethodHints: Qt.ImhDigitsOnly }
        }
    }

    DsKeyboard {
        id: keyboard
        anchors.fill: parent
        allowed: true
    }

    TestCase {
        name: "OnScreenKeyboard"
        when: windowShown

        function panel() { return findChild(keyboard, "keyboardPanel") }
        function engine() { return InputContext.inputEngine }
        function type(letters) {
            for (let i = 0; i < letters.length; ++i) {
                const c = letters[i]
                engine().virtualKeyClick(Qt.Key_A + c.charCodeAt(0) - 97, c, 0)
            }
        }

        function init() {
            keyboard.allowed = true
            title.text = ""
            number.text = ""
        }

        function test_enabledOnlyWithTheProgramsInputMethod() {
            verify(OnScreenKeyboard.enabled)
        }

        function test_chineseOnATextFieldDigitsOnANumberField() {
            title.input.forceActiveFocus()
            tryVerify(() => Qt.inputMethod.visible)
            tryCompare(OnScreenKeyboard, "inset", panel().height)
            verify(OnScreenKeyboard.inset > 150, "inset " + OnScreenKeyboard.inset + " panel " + panel().height + " w " + panel().width)
            compare(InputContext.locale, "zh_CN")
            compare(engine().inputMode, InputEngine.InputMode.Pinyin)

            number.input.forceActiveFocus()
            tryCompare(engine(), "inputMode", InputEngine.InputMode.Numeric)
            verify(String(panel().keyboard.layout).endsWith("digits.qml"), panel().keyboard.layout)
        }

        // "anquan", then the first candidate, then "zhishi" and 知识 from the bar: 安全知识.
        function test_pinyinThroughTheKeys() {
            title.input.forceActiveFocus()
            tryCompare(engine(), "inputMode", InputEngine.InputMode.Pinyin)
            type("anquan")
            compare(InputContext.preeditText, "an'quan")
            const candidates = engine().wordCandidateListModel
            verify(candidates.count > 0)
            compare(candidates.dataAt(0), "安全")
            candidates.selectItem(0)
            compare(title.text, "安全")
            type("zhishi")
            let index = -1
            for (let i = 0; i < candidates.count; ++i)
                if (candidates.dataAt(i) === "知识")
                    index = i
            verify(index >= 0)
            candidates.selectItem(index)
            compare(title.text, "安全知识")
            // Space takes the first candidate.
            type("ni")
            engine().virtualKeyClick(Qt.Key_Space, " ", 0)
            compare(title.text, "安全知识你")
        }

        // A field far down the page is scrolled above the keyboard when it takes the focus.
        function test_theFocusedFieldStaysInSight() {
            number.input.forceActiveFocus()
            tryCompare(OnScreenKeyboard, "inset", panel().height)
            tryVerify(() => number.mapToItem(window, 0, 0).y + number.height <= window.height - OnScreenKeyboard.inset, 2000,
                      "field at " + number.mapToItem(window, 0, 0).y + " inset " + OnScreenKeyboard.inset + " contentY " + page.contentY)
            verify(number.mapToItem(window, 0, 0).y >= 0)
        }

        // Not allowed (the home screen, the quiz): focus or not, it stays away.
        function test_notWhereItIsNotAllowed() {
            keyboard.allowed = false
            title.input.forceActiveFocus()
            wait(300)
            compare(OnScreenKeyboard.inset, 0)
            verify(!panel().visible)
        }
    }
}
