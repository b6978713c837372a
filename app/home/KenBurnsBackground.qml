import QtQuick
import Quizmoor

// The home background: the picture, scaled to cover the window, glides between 1.0 and
// 1.08 and back around its centre, 22 s each way. A new path swaps the picture without
// restarting the motion; a picture that cannot be read leaves the item empty, so the
// window's dark colour shows through. The motion changes the scale in half-pixel steps
// at the edges, so the full-window repaint happens a few times a second, not sixty.
Item {
    id: root
    // A packaged asset ("assets/...") or a file path.
    property string path
    // Pause the motion (its phase follows the clock and is kept).
    property bool animating: true
    readonly property alias status: picture.status

    clip: true

    SlowDrift {
        id: zoom
        from: 1.0
        to: 1.08
        durationMs: 22000
        quantum: 1 / Math.max(1, root.width)
        running: root.animating && root.visible
    }

    Image {
        id: picture
        anchors.fill: parent
        source: root.path.length > 0 ? Assets.url(root.path) : ""
        fillMode: Image.PreserveAspectCrop
        // Decode at the window's size: a large photo is not scaled down on every repaint.
        sourceSize: Qt.size(Math.ceil(root.width), Math.ceil(root.height))
        asynchronous: true
        cache: false
        smooth: true
        scale: zoom.value
        transformOrigin: Item.Center
    }
}
