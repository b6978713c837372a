import QtQuick
import Quizmoor

// One option of the question editor: a box like Field's with the letter tile at its left
// and a one-line input ("选项 A 内容").
//   letter, controller: TextController
Rectangle {
    id: option
    property string letter
    property TextController controller
    readonly property alias input: line

    implicitHeight: 42
    radius: 10
    color: Ds.fieldFill
    border.width: 1
    border.color: Ds.borderStrong

    // A tap anywhere in the box puts the cursor in the input.
    TapHandler {
        onTapped: line.forceActiveFocus()
    }

    // The letter tile: left corners rounded with the box.
    Item {
        id: tile
        x: 1
        y: 1
        width: 34
        height: parent.height - 2
        clip: true
        Rectangle {
            width: parent.width + 12
            height: parent.height
            radius: 9
            color: Ds.fill
        }
        DsText {
            anchors.centerIn: parent
            text: option.letter
            textStyle: "bodyStrong"
            color: Ds.inkSecondary
        }
    }
    TextInput {
        id: line
        x: tile.x + tile.width + 12
        width: parent.width - x - 12
        anchors.verticalCenter: parent.verticalCenter
        font.family: Ds.fontFamily
        font.pixelSize: 14
        color: Ds.ink
        selectionColor: Ds.selection
        selectedTextColor: Ds.ink
        clip: true
        text: option.controller ? option.controller.text : ""
        onTextEdited: if (option.controller) option.controller.text = text
        cursorDelegate: Rectangle { width: 1.6; color: Ds.brand; visible: line.cursorVisible }
    }
    DsText {
        x: line.x
        width: line.width
        anchors.verticalCenter: parent.verticalCenter
        visible: line.text.length === 0
        text: "选项 " + option.letter + " 内容"
        textStyle: "body"
        color: Ds.inkFaint
        elide: Text.ElideRight
        maximumLineCount: 1
    }
}
