import QtQuick
import Quizmoor

// Placeholder until the screen is built.
Item {
    id: page
    property QuizLogic logic

    Rectangle {
        anchors.fill: parent
        color: "#F6F7F9"
    }
    Text {
        anchors.centerIn: parent
        text: "QuizPage"
        font.pixelSize: 28
        color: "#16191F"
    }
}
