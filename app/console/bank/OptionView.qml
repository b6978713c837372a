import QtQuick
import Quizmoor

// One option of a bank card: a 22 x 22 letter chip and the option text on one line.
//   letter, text
Item {
    id: view
    property string letter
    property string text

    implicitHeight: Math.max(22, label.implicitHeight)

    Rectangle {
        id: chip
        width: 22
        height: 22
        radius: 6
        color: Ds.fill
        anchors.verticalCenter: parent.verticalCenter
        DsText {
            anchors.centerIn: parent
            text: view.letter
            textStyle: "caption"
            font.pixelSize: 12
            font.weight: 700
            color: Ds.inkSecondary
        }
    }
    DsText {
        id: label
        x: chip.width + 8
        width: parent.width - x
        anchors.verticalCenter: parent.verticalCenter
        text: view.text
        textStyle: "body"
        font.pixelSize: 13
        elide: Text.ElideRight
        maximumLineCount: 1
    }
}
