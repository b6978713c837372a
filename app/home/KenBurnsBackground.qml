import QtQuick
import Quizmoor

// The home background: the picture, darkened and under its vertical gradient (baked into
// the picture, see Backdrop), scaled to cover the window, glides between 1.0 and 1.08 and
// back around its centre, 22 s each way. A new path swaps the picture without restarting
// the motion. A picture that cannot be read leaves only the window's dark colour with
// the gradient. The scale changes in steps that move the edges by two pixels (a point
// halfway out by one; the centre stays put), so the full-window repaint, the costliest
// thing the idle home screen draws, happens about twice a second, not sixty.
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
        quantum: 4 / Math.max(1, root.width)
        running: root.animating && root.visible
    }

    // Only when there is no picture to show.
    Rectangle {
        anchors.fill: parent
        visible: picture.status !== Image.Ready
        gradient: Gradient {
            GradientStop { position: 0.0; color: Qt.rgba(0, 0, 0, 1 - 0.7 * (1 - 0.18)) }
            GradientStop { position: 0.5; color: Qt.rgba(0, 0, 0, 1 - 0.7 * (1 - 0.30)) }
            GradientStop { position: 1.0; color: Qt.rgba(0, 0, 0, 1 - 0.7 * (1 - 0.62)) }
        }
    }

    Image {
        id: picture
        anchors.fill: parent
        // Asked for once its size is known: a request at a half-known size would read the
        // file again (and at its full size first).
        source: width > 0 && height > 0 ? Backdrop.url("home", root.path) : ""
        // Read at the window's size: nothing larger is scaled on every repaint.
        sourceSize.width: Math.ceil(root.width)
        sourceSize.height: Math.ceil(root.height)
        asynchronous: true
        cache: false
        smooth: true
        scale: zoom.value
        transformOrigin: Item.Center
    }
}
