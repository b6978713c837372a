import QtQuick
import Quizmoor
import QtQuick.Templates as T

// DsToolTip: the application's tooltip (background Ds.tooltip, radius 8, padding 8 x 6,
// caption text in white), shown below the centre of its parent.
//   DsToolTip { text: "删除"; visible: someTap.hovered }
T.ToolTip {
    id: control

    x: parent ? (parent.width - width) / 2 : 0
    y: parent ? parent.height / 2 + 24 : 0
    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding)
    leftPadding: 8
    rightPadding: 8
    topPadding: 6
    bottomPadding: 6
    margins: 8
    delay: 500
    closePolicy: T.Popup.CloseOnEscape | T.Popup.CloseOnPressOutsideParent | T.Popup.CloseOnReleaseOutsideParent

    contentItem: DsText {
        text: control.text
        textStyle: "caption"
        color: "#FFFFFF"
        wrapMode: Text.Wrap
    }
    background: Rectangle {
        color: Ds.tooltip
        radius: 8
    }
    enter: Transition { NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 120 } }
    exit: Transition { NumberAnimation { property: "opacity"; from: 1; to: 0; duration: 100 } }
}
