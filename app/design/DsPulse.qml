import QtQuick
import Quizmoor

// DsPulse: endless gentle breathing of its content, scaled about its centre between
// minScale and maxScale, `period` each way (ease-in-out). Runs while visible.
//   minScale: 1, maxScale: 1.05, period: 900 (milliseconds)
// Sized by its first child's implicit size; give that child anchors.fill: parent.
Item {
    id: root
    default property alias content: holder.data
    property real minScale: 1
    property real maxScale: 1.05
    property int period: 900
    property real phase: 0

    readonly property Item firstChild: holder.children.length > 0 ? holder.children[0] : null
    implicitWidth: firstChild ? firstChild.implicitWidth : 0
    implicitHeight: firstChild ? firstChild.implicitHeight : 0

    Item {
        id: holder
        anchors.fill: parent
        scale: root.minScale + (root.maxScale - root.minScale) * root.phase
    }

    SequentialAnimation {
        running: root.visible && root.period > 0
        loops: Animation.Infinite
        NumberAnimation { target: root; property: "phase"; from: 0; to: 1; duration: root.period; easing.type: Easing.BezierSpline; easing.bezierCurve: Ds.easeInOut }
        NumberAnimation { target: root; property: "phase"; from: 1; to: 0; duration: root.period; easing.type: Easing.BezierSpline; easing.bezierCurve: Ds.easeInOut }
        onRunningChanged: if (!running) root.phase = 0
    }
}
