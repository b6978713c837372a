import QtQuick
import Quizmoor

// DsSegmented: a segmented choice of equal-width items on a grey track.
//   items: [{ "label": "30 分钟", "value": 30 }, ...]
//   value: the selected value (compared with ===)
//   signal changed(var value): the tapped item's value, also when it is already selected
Rectangle {
    id: root
    property var items: []
    property var value
    signal changed(var value)

    color: Ds.fill
    radius: 10
    implicitHeight: 36 + 6
    implicitWidth: 6 + widest * Math.max(1, items.length)
    property real widest: 0

    Row {
        id: row
        anchors.fill: parent
        anchors.margins: 3
        Repeater {
            id: repeater
            model: root.items
            SegmentItem {
                required property var modelData
                label: modelData.label
            }
            onItemAdded: (index, item) => {
                item.width = Qt.binding(() => row.width / Math.max(1, repeater.count))
                item.selected = Qt.binding(() => item.modelData.value === root.value)
                item.tap.connect(() => root.changed(item.modelData.value))
                root.widest = Math.max(root.widest, item.implicitWidth)
            }
        }
    }
}
