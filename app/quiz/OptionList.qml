import QtQuick
import QtQuick.Layouts
import Quizmoor

// The options of the current question. Four tiles live for the whole run and those the
// question lacks hide, so colours and hover animate instead of being rebuilt on every
// change.
//   options: [{letter, text, state}] as the run publishes them
//   signal optionTapped(string letter)
ColumnLayout {
    id: list
    property var options: []
    signal optionTapped(string letter)

    spacing: 12

    OptionTile {
        readonly property var option: list.options.length > 0 ? list.options[0] : null
        objectName: option ? "option" + option.letter : ""
        visible: option !== null
        Layout.fillWidth: true
        letter: option ? option.letter : ""
        text: option ? option.text : ""
        optionState: option ? option.state : "idle"
        onTapped: list.optionTapped(letter)
    }
    OptionTile {
        readonly property var option: list.options.length > 1 ? list.options[1] : null
        objectName: option ? "option" + option.letter : ""
        visible: option !== null
        Layout.fillWidth: true
        letter: option ? option.letter : ""
        text: option ? option.text : ""
        optionState: option ? option.state : "idle"
        onTapped: list.optionTapped(letter)
    }
    OptionTile {
        readonly property var option: list.options.length > 2 ? list.options[2] : null
        objectName: option ? "option" + option.letter : ""
        visible: option !== null
        Layout.fillWidth: true
        letter: option ? option.letter : ""
        text: option ? option.text : ""
        optionState: option ? option.state : "idle"
        onTapped: list.optionTapped(letter)
    }
    OptionTile {
        readonly property var option: list.options.length > 3 ? list.options[3] : null
        objectName: option ? "option" + option.letter : ""
        visible: option !== null
        Layout.fillWidth: true
        letter: option ? option.letter : ""
        text: option ? option.text : ""
        optionState: option ? option.state : "idle"
        onTapped: list.optionTapped(letter)
    }
}
