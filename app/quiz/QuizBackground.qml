import QtQuick
import Quizmoor

// The quiz screen's backdrop: the chosen picture covering the window, darkened, with a
// gradient that deepens towards the bottom. A picture that cannot be loaded leaves the
// dark page colour.
Item {
    id: background
    property string path

    Rectangle {
        anchors.fill: parent
        color: "#0B0E13"
    }
    Image {
        anchors.fill: parent
        source: Assets.url(background.path)
        fillMode: Image.PreserveAspectCrop
        asynchronous: true
        cache: false
        sourceSize.width: Math.min(width, 2560)
        sourceSize.height: Math.min(height, 2560)
    }
    Rectangle {
        anchors.fill: parent
        color: Qt.rgba(0, 0, 0, 0.34)
    }
    Rectangle {
        anchors.fill: parent
        gradient: Gradient {
            GradientStop { position: 0; color: Qt.rgba(0, 0, 0, 0.28) }
            GradientStop { position: 1; color: Qt.rgba(0, 0, 0, 0.44) }
        }
    }
}
