import QtQuick
import Quizmoor

// DsElevation: soft shadows behind a rounded box of this item's size. Declare it before
// (under) the box it lifts and give it the box's geometry.
//   shadows: a DsShadow token (DsShadow.card, DsShadow.dialog, DsShadow.primary(hover))
//            or any list of { color, dx, dy, blur }
//   radius:  the box's corner radius
// Each layer is a nine-patch of an image rendered once in C++ (DsShadowImages): it draws
// the same with every scene graph backend and costs nothing per frame while still.
Item {
    id: root
    property var shadows: []
    property real radius: 0

    Repeater {
        model: root.shadows
        BorderImage {
            required property var modelData
            readonly property var patch: DsShadowImages.patch(modelData.color, modelData.blur, root.radius,
                                                              root.width, root.height)
            x: modelData.dx - patch.extent
            y: modelData.dy - patch.extent
            width: parent.width + 2 * patch.extent
            height: parent.height + 2 * patch.extent
            source: patch.source
            border.left: patch.borderX
            border.right: patch.borderX
            border.top: patch.borderY
            border.bottom: patch.borderY
            cache: true
        }
    }
}
