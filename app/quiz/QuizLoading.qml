import QtQuick
import Quizmoor

// Shown until the run's questions are there: a white spinner and "正在准备题目…".
Column {
    id: loading
    spacing: 16

    DsSpinner {
        anchors.horizontalCenter: parent.horizontalCenter
        size: 28
        stroke: 2.5
        color: "#FFFFFF"
        trackColor: "transparent"
    }
    DsText {
        anchors.horizontalCenter: parent.horizontalCenter
        text: "正在准备题目…"
        textStyle: "caption"
        color: Qt.rgba(1, 1, 1, 0.8)
    }
}
