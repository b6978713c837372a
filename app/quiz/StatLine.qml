import QtQuick
import Quizmoor

// One figure of the result: label on the left, value on the right.
Item {
    id: line
    property string label
    property string value
    property color valueColor: Ds.ink

    implicitHeight: Math.max(labelText.implicitHeight, valueText.implicitHeight)

    DsText {
        id: labelText
        anchors.left: parent.left
        anchors.right: valueText.left
        anchors.rightMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        text: line.label
        textStyle: "body"
        font.pixelSize: Math.round(13.5 * Ds.visitorScale)
        elide: Text.ElideRight
    }
    DsText {
        id: valueText
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        text: line.value
        textStyle: "bodyStrong"
        font.pixelSize: Math.round(16 * Ds.visitorScale)
        font.weight: 600
        color: line.valueColor
    }
}
