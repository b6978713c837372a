import QtQuick
import Quizmoor

// DsAppear: entrance of its content: invisible for `delay`, then fades in while sliding up
// by `offsetY` over `duration`. Runs once, when created.
//   delay, duration: milliseconds      offsetY: pixels slid
// Sized by its first child's implicit size; give that child anchors.fill: parent.
Item {
    id: root
    default property alias content: holder.data
    property int delay: 0
    property int duration: 260
    property real offsetY: 8

    // One animation over delay + duration, eased ease-out cubic.
    property real progress: 0
    readonly property real delayShare: delay + duration > 0 ? delay / (delay + duration) : 0
    // The shown progress: nothing during the delay's share, then eased again.
    readonly property real shown: delayShare >= 1
                                  ? (progress >= 1 ? 1 : 0)
                                  : Ds.easeOutCubic(Math.max(0, Math.min(1, (progress - delayShare) / (1 - delayShare))))

    readonly property Item firstChild: holder.children.length > 0 ? holder.children[0] : null
    implicitWidth: firstChild ? firstChild.implicitWidth : 0
    implicitHeight: firstChild ? firstChild.implicitHeight : 0

    Item {
        id: holder
        width: root.width
        height: root.height
        y: root.offsetY * (1 - root.shown)
        opacity: root.shown
        visible: opacity > 0
    }

    NumberAnimation {
        id: entrance
        target: root
        property: "progress"
        from: 0
        to: 1
        duration: root.delay + root.duration
        easing.type: Easing.OutCubic
    }
    Component.onCompleted: {
        if (delay + duration > 0)
            entrance.start()
        else
            progress = 1
    }
}
