import QtQuick
import Quizmoor

// DsToggle: a controlled switch (48 x 28). It shows `value` and never flips itself: a tap
// emits changed(!value) and the caller sets `value`.
//   value: bool
//   signal changed(bool value)
//   semanticLabel: accessibility name
Item {
    id: root
    property bool value
    property string semanticLabel
    signal changed(bool value)

    implicitWidth: 48
    implicitHeight: 28

    DsElevation {
        anchors.fill: parent
        radius: 14
        shadows: DsShadow.primary(false)
        opacity: root.value ? 1 : 0
        visible: opacity > 0
        Behavior on opacity { NumberAnimation { duration: 200; easing.type: Easing.BezierSpline; easing.bezierCurve: Ds.easeOut } }
    }
    Rectangle {
        anchors.fill: parent
        radius: 14
        color: root.value ? Ds.brand : Ds.borderStrong
        Behavior on color { ColorAnimation { duration: 200; easing.type: Easing.BezierSpline; easing.bezierCurve: Ds.easeOut } }
    }
    Item {
        id: knob
        width: 22
        height: 22
        y: 3
        x: root.value ? root.width - 3 - width : 3
        Behavior on x { NumberAnimation { duration: 200; easing.type: Easing.BezierSpline; easing.bezierCurve: Ds.easeOut } }
        DsElevation {
            anchors.fill: parent
            radius: 11
            shadows: [{ "color": "#1F000000", "dx": 0, "dy": 1, "blur": 4 }]
        }
        Rectangle {
            anchors.fill: parent
            radius: 11
            color: "#FFFFFF"
        }
    }
    DsTap {
        anchors.fill: parent
        semanticLabel: root.semanticLabel
        onTap: root.changed(!root.value)
        Accessible.role: Accessible.CheckBox
        Accessible.checkable: true
        Accessible.checked: root.value
    }
}
