import QtQuick
import Quizmoor

// One picture of the screen saver, covering the window. A file that cannot be read
// draws nothing and the black background shows.
Image {
    property string path

    anchors.fill: parent
    source: path.length > 0 ? Assets.url(path) : ""
    fillMode: Image.PreserveAspectCrop
    sourceSize: Qt.size(Math.ceil(width), Math.ceil(height))
    asynchronous: true
    cache: false
    smooth: true
}
