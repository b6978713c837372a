import QtQuick
import Quizmoor

// DsAppear: entrance of its content: invisible for `delay`, then fades in while sliding up
// by `offsetY` over `duration`. Runs once, when created (or, for what is built before the
// window's first frame, from that frame).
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

    readonly property Item firstChild: holder.children.length > 0 ? holder.children[0]
                                     : settled.children.length > 0 ? settled.children[0] : null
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
    // Where the content goes once it is in place. An item that has ever been faded keeps
    // an opacity node in the scene graph, and with the software renderer every later
    // repaint under that node costs about half as much again, even at full opacity; the
    // content therefore leaves the faded holder when the entrance is over.
    Item {
        id: settled
        width: root.width
        height: root.height
    }
    function settle() {
        const items = []
        for (let i = 0; i < holder.children.length; ++i)
            items.push(holder.children[i])
        for (const item of items)
            item.parent = settled
    }

    NumberAnimation {
        id: entrance
        target: root
        property: "progress"
        from: 0
        to: 1
        duration: root.delay + root.duration
        easing.type: Easing.OutCubic
        onFinished: root.settle()
    }
    // Starts when created, or with the window's first frame when that is still to come:
    // an entrance built before the window shows is not cut short.
    property bool started: false
    function begin() {
        if (started || !FirstFrame.shown)
            return
        started = true
        if (delay + duration > 0)
            entrance.start()
        else
            progress = 1
    }
    Connections {
        target: FirstFrame
        enabled: !root.started
        function onShownChanged() { root.begin() }
    }
    Component.onCompleted: begin()
}
