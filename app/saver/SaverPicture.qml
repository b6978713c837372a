import QtQuick
import Quizmoor

// One picture of the screen saver, covering the window, with the saver's gradient baked
// in (see Backdrop). A file that cannot be read draws nothing and the black background
// shows.
Image {
    property string path

    anchors.fill: parent
    // Asked for once its size is known: a request at a half-known size would read the file
    // again (and at its full size first).
    source: width > 0 && height > 0 ? Backdrop.url("saver", path) : ""
    sourceSize.width: Math.ceil(width)
    sourceSize.height: Math.ceil(height)
    asynchronous: true
    cache: false
    smooth: false
}
