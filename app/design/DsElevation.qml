import QtQuick
import Quizmoor

// DsElevation: soft shadows behind a rounded box of this item's size. Declare it before
// (under) the box it lifts and give it the box's geometry.
//   shadows: a DsShadow token (DsShadow.card, DsShadow.dialog, DsShadow.primary(hover))
//            or any list of { color, dx, dy, blur }
//   radius:  the box's corner radius
//   opaqueBox: the box drawn above is opaque; the shadow then leaves out what the box
//            hides instead of blending it on every repaint
// Each layer is a nine-patch of an image rendered once in C++ (DsShadowLayer): it draws
// the same with every scene graph backend and costs nothing per frame while still.
Item {
    id: root
    property var shadows: []
    property real radius: 0
    property bool opaqueBox: false

    Repeater {
        model: root.shadows
        DsShadowLayer {
            required property var modelData
            width: root.width
            height: root.height
            color: modelData.color
            blur: modelData.blur
            offsetX: modelData.dx
            offsetY: modelData.dy
            radius: root.radius
            hollow: root.opaqueBox
        }
    }
}
