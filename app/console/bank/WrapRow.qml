import QtQuick

// Lays its visible children out left to right at their implicit sizes, wrapping to a
// new row when the width runs out: hSpacing between items, vSpacing between rows.
// implicitWidth is one row of everything.
Item {
    id: wrap
    property real hSpacing: 12
    property real vSpacing: 8

    function relayout() {
        let x = 0, y = 0, rowHeight = 0, oneRow = 0
        for (let i = 0; i < children.length; ++i) {
            const c = children[i]
            if (!c.visible)
                continue
            const w = c.implicitWidth, h = c.implicitHeight
            oneRow += (oneRow > 0 ? hSpacing : 0) + w
            if (x > 0 && x + w > width) {
                x = 0
                y += rowHeight + vSpacing
                rowHeight = 0
            }
            c.x = x
            c.y = y
            x += w + hSpacing
            rowHeight = Math.max(rowHeight, h)
        }
        implicitWidth = oneRow
        implicitHeight = y + rowHeight
    }

    // Everything the arrangement depends on: a change of any of it lays out again.
    readonly property var layoutKey: {
        const key = [width, hSpacing, vSpacing]
        for (let i = 0; i < children.length; ++i) {
            const c = children[i]
            key.push(c.visible, c.implicitWidth, c.implicitHeight)
        }
        return key
    }
    onLayoutKeyChanged: Qt.callLater(relayout)
    Component.onCompleted: relayout()
}
