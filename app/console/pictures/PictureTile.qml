import QtQuick
import Quizmoor

// A picture filling its box with rounded corners, read at the box's size off the UI
// thread. A picture that cannot be read or decoded (missing, empty, not a picture, too
// large to decode) shows a grey tile with a broken-image icon instead.
//   path: asset name ("assets/...") or file path      radius
//   broken (read-only): the fallback is showing
Item {
    id: tile
    objectName: "pictureTile"
    property string path
    property real radius: 8
    readonly property bool broken: path.length > 0 && image.status === Image.Error
    readonly property bool shown: image.status === Image.Ready

    Rectangle {
        anchors.fill: parent
        visible: image.status !== Image.Ready
        radius: tile.radius
        color: Ds.fill
        DsIcon {
            objectName: "brokenImageIcon"
            anchors.centerIn: parent
            visible: tile.broken
            name: "broken_image"
            size: Math.min(32, Math.max(18, tile.height * 0.28))
            color: Ds.inkFaint
        }
    }
    Image {
        id: image
        anchors.fill: parent
        // Nothing is read before the box has a size: an empty size would read it whole.
        source: tile.width > 0 && tile.height > 0 ? PictureThumbs.url(tile.path, tile.radius) : ""
        sourceSize.width: Math.ceil(tile.width)
        sourceSize.height: Math.ceil(tile.height)
        asynchronous: true
        smooth: true
    }
}
