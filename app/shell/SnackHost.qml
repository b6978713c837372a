import QtQuick
import QtQuick.Templates as T
import Quizmoor

// Shows the notices that controllers publish (Notices.snackRequested), one at a time, as a
// floating snackbar at the top or bottom of the window. A notice is the map
// { title, message, icon, background, foreground, top, margin, radius, durationMs };
// a new one replaces the one on screen. The bar lives in the window's overlay, above open
// dialogs (an editor's "无法保存" must show over the editor), and takes no input.
Item {
    id: host
    property var current: null
    property bool showing: false

    Connections {
        target: Notices
        function onSnackRequested(snack) {
            host.current = snack
            host.showing = true
            hideTimer.interval = Math.max(0, snack.durationMs)
            hideTimer.restart()
        }
    }

    Timer {
        id: hideTimer
        onTriggered: host.showing = false
    }

    Item {
        id: bar
        objectName: "snackBar"
        readonly property var snack: host.current
        readonly property real margin: snack ? snack.margin : 16
        readonly property real radius: snack ? snack.radius : 10
        readonly property color ink: snack ? snack.foreground : "#FFFFFF"
        property real slide: host.showing ? 0 : (snack && !snack.top ? 12 : -12)

        // In the window's overlay, above open dialogs; it takes no input.
        parent: T.Overlay.overlay ? T.Overlay.overlay : host
        z: 1000
        visible: opacity > 0 && snack !== null
        opacity: host.showing ? 1 : 0
        Behavior on opacity { NumberAnimation { duration: 180; easing.type: Easing.OutQuad } }
        Behavior on slide { NumberAnimation { duration: 180; easing.type: Easing.OutQuad } }

        x: margin
        width: Math.max(0, host.width - 2 * margin)
        height: content.height + 28
        y: (!snack || snack.top ? margin : host.height - height - margin) + slide

        DsElevation {
            anchors.fill: parent
            radius: bar.radius
            shadows: DsShadow.card
        }
        Rectangle {
            anchors.fill: parent
            radius: bar.radius
            color: bar.snack ? bar.snack.background : Ds.ink
        }
        Item {
            id: content
            x: 16
            y: 14
            width: parent.width - 32
            height: Math.max(glyph.height, texts.height)

            DsIcon {
                id: glyph
                anchors.verticalCenter: parent.verticalCenter
                name: bar.snack ? bar.snack.icon : ""
                size: 22
                color: bar.ink
            }
            Column {
                id: texts
                x: glyph.visible ? glyph.width + 12 : 0
                width: parent.width - x
                anchors.verticalCenter: parent.verticalCenter
                DsText {
                    width: parent.width
                    visible: text.length > 0
                    text: bar.snack ? bar.snack.title : ""
                    textStyle: "bodyStrong"
                    font.pixelSize: 15
                    color: bar.ink
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
                DsText {
                    width: parent.width
                    visible: text.length > 0
                    text: bar.snack ? bar.snack.message : ""
                    textStyle: "body"
                    color: bar.ink
                    wrapMode: Text.Wrap
                }
            }
        }
    }
}
