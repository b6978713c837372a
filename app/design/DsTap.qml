import QtQuick
import Quizmoor

// DsTap: the press recogniser of every pressable element (raw pointer events, one pointer).
//   signal tap()            a completed tap: down, no slide beyond moveTolerance, up (also
//                           outside the box). The tap is live only while enabled and onTap is given.
//   pressed (read-only)     true from pointer down until up, cancel or a slide; onPressedChanged
//                           runs only on a change
//   hovered (read-only)     the mouse is over the box (hoverEnabled, default true)
//   pressPosition (read-only) where the last press went down, in the item's coordinates
//   moveTolerance: 30       semanticLabel: accessibility name
//   cursorShape: Qt.PointingHandCursor while live (arrow otherwise)
// Put the content inside it, or anchors.fill it over a visual.
DsTapRecognizer {
    id: root
    property string semanticLabel

    Accessible.role: Accessible.Button
    Accessible.name: semanticLabel
    Accessible.onPressAction: root.activate()
}
