import QtQuick
import Quizmoor

// The two small lines at the bottom of the home screen: the running version and the
// product line.
Column {
    id: footerLines
    property string version

    spacing: 4

    Text {
        anchors.horizontalCenter: parent.horizontalCenter
        text: "Version " + footerLines.version
        color: Qt.rgba(1, 1, 1, 0.62)
        font.pixelSize: 12
        font.letterSpacing: 1.6
    }
    Text {
        anchors.horizontalCenter: parent.horizontalCenter
        text: "Corvane互动 · 智能答题系统"
        color: Qt.rgba(1, 1, 1, 0.42)
        font.pixelSize: 12
        font.letterSpacing: 1.2
    }
}
