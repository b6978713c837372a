import QtQuick
import Quizmoor

// DsTextField: a single-line input in the field box (fill Ds.fieldFill, radius 10, brand
// border while focused).
//   text: the text (read and write; the caller owns it)
//   hint: placeholder          prefixIcon: Material Icons name     suffixText: unit after the input ("%")
//   obscure: show "•" for each character
//   maxLength: character limit (-1: none; no counter is shown)
//   validator: input filter, e.g. RegularExpressionValidator { regularExpression: /[0-9]*/ }
//   inputMethodHints: keyboard kind (Qt.ImhDigitsOnly, ...)
//   textAlign: Text.AlignLeft | AlignHCenter | AlignRight     height: 44 or 46
//   signal changed(string text): after each accepted edit by the user
//   input: the inner TextInput (focus, selection, accepted())
Rectangle {
    id: root
    property alias text: input.text
    property string hint
    property string prefixIcon
    property string suffixText
    property bool obscure: false
    property int maxLength: -1
    property alias validator: input.validator
    property alias inputMethodHints: input.inputMethodHints
    property int textAlign: Text.AlignLeft
    property alias input: input
    signal changed(string text)

    implicitWidth: 240
    implicitHeight: 44
    color: Ds.fieldFill
    radius: 10
    border.width: input.activeFocus ? 1.5 : 1
    border.color: input.activeFocus ? Ds.brand : Ds.borderStrong

    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.IBeamCursor
        onPressed: input.forceActiveFocus()
    }

    Item {
        id: prefix
        visible: root.prefixIcon.length > 0
        width: visible ? Math.max(40, icon.width) : 0
        height: Math.max(40, parent.height)
        anchors.verticalCenter: parent.verticalCenter
        DsIcon {
            id: icon
            anchors.centerIn: parent
            name: root.prefixIcon
            size: 18
            color: Ds.inkMuted
        }
    }

    TextInput {
        id: input
        anchors.left: prefix.visible ? prefix.right : parent.left
        anchors.leftMargin: prefix.visible ? 0 : 12
        anchors.right: suffix.visible ? suffix.left : parent.right
        anchors.rightMargin: suffix.visible ? 8 : 12
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        verticalAlignment: TextInput.AlignVCenter
        horizontalAlignment: root.textAlign
        clip: true
        color: Ds.ink
        font.family: Ds.fontFamily
        font.pixelSize: 14
        font.weight: 500
        selectByMouse: true
        selectionColor: Ds.selection
        selectedTextColor: Ds.ink
        echoMode: root.obscure ? TextInput.Password : TextInput.Normal
        passwordCharacter: "•"
        passwordMaskDelay: 0
        maximumLength: root.maxLength >= 0 ? root.maxLength : 32767
        onTextEdited: root.changed(text)
        cursorDelegate: Rectangle {
            id: cursor
            width: 1.6
            color: Ds.brand
            visible: parent.activeFocus
            Timer {
                interval: 530
                running: cursor.visible && interval > 0
                repeat: true
                onRunningChanged: cursor.opacity = 1
                onTriggered: cursor.opacity = cursor.opacity > 0 ? 0 : 1
            }
        }

        DsText {
            anchors.fill: parent
            verticalAlignment: Text.AlignVCenter
            horizontalAlignment: root.textAlign
            visible: input.text.length === 0 && input.preeditText.length === 0
            text: root.hint
            textStyle: "body"
            lineHeightMode: Text.ProportionalHeight
            lineHeight: 1
            color: Ds.inkFaint
            elide: Text.ElideRight
        }
    }

    DsText {
        id: suffix
        visible: root.suffixText.length > 0
        anchors.right: parent.right
        anchors.rightMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        text: root.suffixText
        textStyle: "caption"
        font.weight: 600
        color: Ds.inkMuted
    }
}
