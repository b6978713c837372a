import QtQuick
import QtQuick.VirtualKeyboard
import Quizmoor

// Chinese: letters spell pinyin, the candidate bar above the keys offers the characters
// (most common first, a page at a time; "◀" and "▶" turn the pages), space takes the
// first candidate, enter the letters as typed. Digits and marks on the symbols page.
KeyboardLayout {
    inputMethod: PinyinInputMethod {}
    inputMode: InputEngine.InputMode.Pinyin
    keyWeight: 160
    KeyboardRow {
        Key { key: Qt.Key_Q; text: "q" }
        Key { key: Qt.Key_W; text: "w" }
        Key { key: Qt.Key_E; text: "e" }
        Key { key: Qt.Key_R; text: "r" }
        Key { key: Qt.Key_T; text: "t" }
        Key { key: Qt.Key_Y; text: "y" }
        Key { key: Qt.Key_U; text: "u" }
        Key { key: Qt.Key_I; text: "i" }
        Key { key: Qt.Key_O; text: "o" }
        Key { key: Qt.Key_P; text: "p" }
    }
    KeyboardRow {
        FillerKey { weight: 80 }
        Key { key: Qt.Key_A; text: "a" }
        Key { key: Qt.Key_S; text: "s" }
        Key { key: Qt.Key_D; text: "d" }
        Key { key: Qt.Key_F; text: "f" }
        Key { key: Qt.Key_G; text: "g" }
        Key { key: Qt.Key_H; text: "h" }
        Key { key: Qt.Key_J; text: "j" }
        Key { key: Qt.Key_K; text: "k" }
        Key { key: Qt.Key_L; text: "l" }
        FillerKey { weight: 80 }
    }
    KeyboardRow {
        Key { key: Qt.Key_Apostrophe; text: "'"; alternativeKeys: "'" }
        Key { key: Qt.Key_Z; text: "z" }
        Key { key: Qt.Key_X; text: "x" }
        Key { key: Qt.Key_C; text: "c" }
        Key { key: Qt.Key_V; text: "v" }
        Key { key: Qt.Key_B; text: "b" }
        Key { key: Qt.Key_N; text: "n" }
        Key { key: Qt.Key_M; text: "m" }
        BackspaceKey { weight: 220 }
    }
    KeyboardRow {
        SymbolModeKey { weight: 220 }
        ChangeLanguageKey { weight: 160 }
        Key { key: Qt.Key_Comma; text: "，"; weight: 160 }
        SpaceKey { weight: 700 }
        Key { key: Qt.Key_Period; text: "。"; weight: 160 }
        HideKeyboardKey { weight: 160 }
        EnterKey { weight: 260 }
    }
}
