import QtQuick
import Quizmoor
import QtQuick.Templates as T

// DsScrollBar: the application's scrollbar (thickness 6, radius 3, thumb Ds.inkFaint at
// 55 %). Shown while scrolling or hovered, then fades.
//   Flickable { ScrollBar.vertical: DsScrollBar {} }
T.ScrollBar {
    id: control

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding)
    padding: 2
    visible: policy !== T.ScrollBar.AlwaysOff
    minimumSize: orientation === Qt.Horizontal ? height / width : width / height

    contentItem: Rectangle {
        implicitWidth: 6
        implicitHeight: 6
        radius: 3
        color: Ds.scrollThumb
        opacity: 0
        visible: control.size < 1.0

        states: State {
            name: "active"
            when: control.policy === T.ScrollBar.AlwaysOn || (control.active && control.size < 1.0)
            PropertyChanges { target: control.contentItem; opacity: 1 }
        }
        transitions: Transition {
            from: "active"
            SequentialAnimation {
                PauseAnimation { duration: 600 }
                NumberAnimation { target: control.contentItem; property: "opacity"; to: 0; duration: 300 }
            }
        }
    }
}
