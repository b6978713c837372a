import QtQuick
import Quizmoor

// The score rate as a ring: the arc runs from 0 to the rate in 900 ms (ease-out-cubic)
// and the number in its centre counts with it, ending exactly at the result's percent.
Item {
    id: ring
    property var result            // a quizResult
    property color color: Ds.brand
    property bool compact: false

    readonly property real diameter: (compact ? 132 : 168) * Ds.visitorScale
    readonly property real stroke: (compact ? 10 : 12) * Ds.visitorScale
    // 0..1: how far the arc has run towards the rate.
    property real progress
    readonly property int shownPercent: result ? result.shownPercent(progress) : 0

    implicitWidth: diameter
    implicitHeight: diameter

    NumberAnimation on progress {
        from: 0
        to: 1
        duration: 900
        easing.type: Easing.OutCubic
    }

    DsProgressRing {
        anchors.fill: parent
        size: ring.diameter
        stroke: ring.stroke
        color: ring.color
        value: ring.progress * (ring.result ? ring.result.rate : 0)
    }

    Column {
        anchors.centerIn: parent
        Row {
            anchors.horizontalCenter: parent.horizontalCenter
            DsText {
                id: number
                text: ring.shownPercent
                textStyle: "figure"
                font.pixelSize: Math.round((ring.compact ? 34 : 44) * Ds.visitorScale)
                font.weight: Font.Bold
            }
            DsText {
                anchors.baseline: number.baseline
                text: "%"
                textStyle: "body"
                font.pixelSize: Math.round((ring.compact ? 15 : 18) * Ds.visitorScale)
                font.weight: 600
                color: Ds.inkMuted
            }
        }
        DsText {
            anchors.horizontalCenter: parent.horizontalCenter
            text: "得分率"
            textStyle: "caption"
            sizeScale: Ds.visitorScale
        }
    }
}
