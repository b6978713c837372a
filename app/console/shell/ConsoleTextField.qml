import QtQuick
import Quizmoor

// A DsTextField over a TextController: it shows the controller's text and caret, and
// writes every edit (and caret move) back to the controller before `edited(text)`.
//   controller: TextController       signal edited(string text)
DsTextField {
    id: field
    property TextController controller
    signal edited(string text)

    text: controller ? controller.text : ""
    onChanged: newText => {
        if (!controller)
            return
        controller.text = newText
        controller.cursorPosition = input.cursorPosition
        field.edited(newText)
    }

    Connections {
        target: field.input
        function onCursorPositionChanged() {
            if (field.controller)
                field.controller.cursorPosition = field.input.cursorPosition
        }
    }
    Connections {
        target: field.controller
        function onCursorPositionChanged() {
            if (field.input.cursorPosition !== field.controller.cursorPosition)
                field.input.cursorPosition = field.controller.cursorPosition
        }
    }
}
