pragma ComponentBehavior: Bound
import QtQuick
import Quizmoor

// The full-screen screen saver: the pictures in rotation with a cross-fade, a large clock
// with the date, and the hint. It swallows every pointer event, so the touch that ends
// it reaches nothing below; a press emits exit() (the home controller's activity report,
// which removes the overlay). Created anew each time the saver shows.
Rectangle {
    id: root
    // Rotation interval in seconds (clamped to 2..60 when the rotation starts).
    property int intervalSeconds: 5
    // Full paths of the pictures, in display order. May change while showing.
    property var images: []
    // A fixed time instead of the clock (tests and screenshots).
    property alias fixedNow: saver.fixedNow
    readonly property alias saver: saver

    signal exit()

    readonly property bool compact: width < 600
    readonly property real shortSide: Math.min(width, height)
    readonly property real timeSize: Math.max(52, Math.min(116, 0.19 * shortSide))
    readonly property real dateSize: Math.max(13, Math.min(20, 0.048 * shortSide))

    color: "#000000"

    SaverState {
        id: saver
        images: root.images
        intervalSeconds: root.intervalSeconds
    }

    // Two picture layers (each with the saver's gradient baked in): the new picture fades
    // in over the old one while the old one fades out. Pictures are told apart by path, so
    // one picture never fades.
    Item {
        id: pictures
        objectName: "saverPictures"
        anchors.fill: parent
        visible: saver.images.length > 0

        property SaverPicture front: first
        property SaverPicture back: second

        function show(path) {
            if (path === front.path)
                return
            // The first picture is simply there: nothing fades in from black.
            if (front.path === "") {
                front.path = path
                return
            }
            back.path = path
            const old = front
            front = back
            back = old
            front.opacity = Qt.binding(() => fade.value)
            back.opacity = Qt.binding(() => 1 - fade.value)
            fade.restart()
        }

        SaverPicture { id: first; opacity: 1 }
        SaverPicture { id: second; opacity: 0 }

        // The cross-fade, 1400 ms, in about 28 steps: a slow dissolve does not need sixty
        // full-window blends a second.
        SlowDrift {
            id: fade
            objectName: "saverFade"
            from: 0
            to: 1
            durationMs: 1400
            pingPong: false
            loops: 1
            quantum: 1 / 28
            running: false
        }

        Connections {
            target: saver
            function onCurrentPathChanged() { pictures.show(saver.currentPath) }
        }
        Component.onCompleted: show(saver.currentPath)
    }

    Column {
        id: clock
        anchors.centerIn: parent
        width: parent.width - 2 * (root.compact ? 16 : 32)
        spacing: root.compact ? 12 : 16

        Item {
            width: parent.width
            height: timeText.height
            // A soft shadow: the same text a little lower, dark and faint, twice.
            Repeater {
                model: [{ "dy": 4, "alpha": 0.10 }, { "dy": 2, "alpha": 0.16 }]
                Text {
                    required property var modelData
                    width: timeText.width
                    y: modelData.dy
                    text: timeText.text
                    font: timeText.font
                    fontSizeMode: timeText.fontSizeMode
                    minimumPixelSize: timeText.minimumPixelSize
                    horizontalAlignment: Text.AlignHCenter
                    color: Qt.rgba(0, 0, 0, modelData.alpha)
                }
            }
            Text {
                id: timeText
                objectName: "saverTime"
                width: parent.width
                text: saver.timeText
                color: Qt.rgba(1, 1, 1, 0.96)
                font.pixelSize: root.timeSize
                font.weight: Font.Thin
                font.letterSpacing: 0.07 * root.timeSize
                fontSizeMode: Text.HorizontalFit
                minimumPixelSize: 8
                horizontalAlignment: Text.AlignHCenter
            }
        }
        Text {
            objectName: "saverDate"
            width: parent.width
            text: saver.dateText
            color: Qt.rgba(1, 1, 1, 0.78)
            font.pixelSize: root.dateSize
            font.weight: Font.Light
            font.letterSpacing: 0.2 * root.dateSize
            fontSizeMode: Text.HorizontalFit
            minimumPixelSize: 6
            horizontalAlignment: Text.AlignHCenter
        }
    }

    Text {
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: root.compact ? 32 : 40
        text: "触摸屏幕退出屏保"
        color: Qt.rgba(1, 1, 1, 0.42)
        font.pixelSize: 13
        font.letterSpacing: 4
    }

    // Catches every pointer event over the saver.
    MouseArea {
        anchors.fill: parent
        hoverEnabled: true
        acceptedButtons: Qt.AllButtons
        preventStealing: true
        onPressed: root.exit()
        onWheel: (wheel) => wheel.accepted = true
    }
}
