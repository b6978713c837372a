import QtQuick
import QtQuick.Templates as T
import Quizmoor

// A tab's card in a vertically scrolling area with the page margin on every side,
// centred and at most maxWidth wide (720 for the settings tabs, 660 for About). Give it
// one child; the child is laid out at the column's width and sizes the scroll height by
// its implicit height.
//   maxWidth, padding (the page margin: 28 from 600 wide, else 16)
Flickable {
    id: scroller
    property real maxWidth: 720
    property real padding: width >= 600 ? 28 : 16
    default property alias content: column.data
    readonly property Item child: column.children.length > 0 ? column.children[0] : null

    contentWidth: width
    contentHeight: column.height + 2 * padding
    boundsBehavior: Flickable.StopAtBounds
    clip: true
    T.ScrollBar.vertical: DsScrollBar {}

    Item {
        id: column
        width: Math.max(0, Math.min(scroller.maxWidth, scroller.width - 2 * scroller.padding))
        x: (scroller.width - width) / 2
        y: scroller.padding
        height: scroller.child ? scroller.child.implicitHeight : 0
        onChildrenChanged: if (scroller.child) scroller.child.width = Qt.binding(() => column.width)
    }
}
