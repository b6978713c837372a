import QtQuick
import Quizmoor

// A labelled text box of the question editor: the label, 6 pixels, then a box (field
// fill, 1-pixel strong border, radius 10) holding a borderless input with 12 of inner
// spacing. The input is exactly maxLines lines high; longer text scrolls inside, and
// with more than one line Enter breaks the line.
//   label, controller: TextController, hint, maxLines (1, 2 or 3)
Column {
    id: field
    property string label
    property TextController controller
    property string hint
    property int maxLines: 1
    readonly property Item input: maxLines > 1 ? area : line

    spacing: 6

    DsText {
        text: field.label
        textStyle: "label"
    }
    Rectangle {
        id: box
        width: parent.width
        height: metrics.height * field.maxLines + 24
        radius: 10
        color: Ds.fieldFill
        border.width: 1
        border.color: Ds.borderStrong

        FontMetrics {
            id: metrics
            font: line.font
        }

        // A tap anywhere in the box puts the cursor in the input.
        TapHandler {
            onTapped: field.input.forceActiveFocus()
        }

        TextInput {
            id: line
            visible: field.maxLines <= 1
            x: 12
            width: parent.width - 24
            anchors.verticalCenter: parent.verticalCenter
            font.family: Ds.fontFamily
            font.pixelSize: 14
            color: Ds.ink
            selectionColor: Ds.selection
            selectedTextColor: Ds.ink
            clip: true
            text: field.controller ? field.controller.text : ""
            onTextEdited: if (field.controller) field.controller.text = text
            cursorDelegate: Rectangle { width: 1.6; color: Ds.brand; visible: line.cursorVisible }
        }

        Flickable {
            id: scroller
            visible: field.maxLines > 1
            x: 12
            y: 12
            width: parent.width - 24
            height: parent.height - 24
            contentWidth: width
            contentHeight: area.contentHeight
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            interactive: contentHeight > height

            function ensureVisible(r) {
                if (contentY >= r.y)
                    contentY = r.y
                else if (contentY + height <= r.y + r.height)
                    contentY = r.y + r.height - height
            }

            TextEdit {
                id: area
                width: scroller.width
                height: Math.max(scroller.height, contentHeight)
                font.family: Ds.fontFamily
                font.pixelSize: 14
                color: Ds.ink
                selectionColor: Ds.selection
                selectedTextColor: Ds.ink
                wrapMode: TextEdit.Wrap
                textFormat: TextEdit.PlainText
                onCursorRectangleChanged: scroller.ensureVisible(cursorRectangle)
                cursorDelegate: Rectangle { width: 1.6; color: Ds.brand; visible: area.cursorVisible }
                onTextChanged: if (field.controller && field.controller.text !== text) field.controller.text = text
                Component.onCompleted: text = field.controller ? field.controller.text : ""
            }
        }

        DsText {
            x: 12
            y: field.maxLines > 1 ? 12 : (parent.height - height) / 2
            width: parent.width - 24
            visible: field.input.text.length === 0
            text: field.hint
            textStyle: "body"
            color: Ds.inkFaint
            elide: Text.ElideRight
            maximumLineCount: 1
        }
    }
}
