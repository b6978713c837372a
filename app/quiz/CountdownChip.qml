import QtQuick
import Quizmoor

// The countdown: mm:ss after a clock icon. With `low` set (under five minutes) it turns
// to the danger tone and breathes.
Item {
    id: chip
    property string text
    property bool low: false

    implicitWidth: box.implicitWidth
    implicitHeight: box.implicitHeight

    DsPulse {
        anchors.fill: parent
        minScale: 1
        maxScale: 1.05
        // Breathes only while time is short.
        period: chip.low ? 900 : 0

        Rectangle {
            id: box
            anchors.fill: parent
            implicitWidth: row.implicitWidth + 24
            implicitHeight: 34 * Ds.visitorScale
            radius: 10
            color: chip.low ? Ds.tone("danger").soft : Ds.fill
            border.width: 1
            border.color: chip.low ? Ds.tone("danger").border : Ds.border

            Row {
                id: row
                anchors.centerIn: parent
                spacing: 6
                DsIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    name: chip.low ? "timer" : "schedule"
                    size: 16 * Ds.visitorScale
                    color: chip.low ? Ds.danger : Ds.inkMuted
                }
                DsText {
                    anchors.verticalCenter: parent.verticalCenter
                    text: chip.text
                    textStyle: "monoFigure"
                    sizeScale: Ds.visitorScale
                    font.letterSpacing: 1
                    color: chip.low ? Ds.danger : Ds.ink
                }
            }
        }
    }
}
