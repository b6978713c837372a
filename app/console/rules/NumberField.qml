import QtQuick
import Quizmoor

// A number field of the quiz rules: 128 × 44, centred digits only (at most 3), a unit
// after the input; every edit is written to the controller, then handed on.
//   controller: TextController, suffix, signal edited(string text)
Item {
    id: box
    property TextController controller
    property string suffix
    signal edited(string text)

    implicitWidth: 128
    implicitHeight: 44

    ConsoleTextField {
        objectName: "numberField"
        width: 128
        height: 44
        controller: box.controller
        suffixText: box.suffix
        textAlign: Text.AlignHCenter
        maxLength: 3
        inputMethodHints: Qt.ImhDigitsOnly
        validator: RegularExpressionValidator { regularExpression: /[0-9]*/ }
        onEdited: text => box.edited(text)
    }
}
