import QtQuick
import Quizmoor

// A PIN field of the security tab: a small label over an obscured field of at most 6
// characters. Nothing is filtered while typing: changing the PIN checks the text.
//   label, controller: TextController
Column {
    id: field
    property string label
    property TextController controller

    spacing: 8

    DsText {
        text: field.label
        textStyle: "label"
    }
    ConsoleTextField {
        objectName: "pwdInput"
        width: parent.width
        height: 46
        controller: field.controller
        hint: "请输入 6 位数字"
        prefixIcon: "lock_outline"
        obscure: true
        maxLength: 6
        inputMethodHints: Qt.ImhDigitsOnly | Qt.ImhSensitiveData | Qt.ImhNoPredictiveText
        textAlign: Text.AlignLeft
    }
}
