import QtQuick
import Quizmoor

// Shows the notices that controllers publish, one at a time, at the top or bottom.
Item {
    id: host
    property var current: null

    Connections {
        target: Notices
        function onSnackRequested(snack) {
            host.current = snack
            hideTimer.interval = snack.durationMs
            hideTimer.restart()
        }
    }

    Timer {
        id: hideTimer
        onTriggered: host.current = null
    }

    Rectangle {
        id: bar
        visible: host.current !== null
        x: host.current ? host.current.margin : 0
        width: parent.width - 2 * x
        height: content.implicitHeight + 28
        y: !host.current ? 0 : host.current.top ? host.current.margin
                                               : parent.height - height - host.current.margin
        radius: host.current ? host.current.radius : 10
        color: host.current ? host.current.background : "#16191F"

        Row {
            id: content
            anchors.verticalCenter: parent.verticalCenter
            x: 16
            width: parent.width - 32
            spacing: 12
            Text {
                text: host.current ? host.current.icon : ""
                font.family: "Material Icons"
                font.pixelSize: 22
                color: host.current ? host.current.foreground : "white"
                anchors.verticalCenter: parent.verticalCenter
            }
            Column {
                width: parent.width - 34
                Text {
                    width: parent.width
                    text: host.current ? host.current.title : ""
                    font.pixelSize: 15
                    font.weight: Font.DemiBold
                    color: host.current ? host.current.foreground : "white"
                    elide: Text.ElideRight
                }
                Text {
                    width: parent.width
                    text: host.current ? host.current.message : ""
                    font.pixelSize: 14
                    color: host.current ? host.current.foreground : "white"
                    wrapMode: Text.Wrap
                }
            }
        }
    }
}
