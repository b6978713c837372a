import QtQuick
import Quizmoor

// The top bar's clock chip: a clock icon and the local date and time as MM/DD HH:mm
// (03/07 09:05). Takes the time when created, then once a second while it is on screen.
Rectangle {
    id: clock
    property date now: new Date()

    // The chip's text for a time.
    function format(date) {
        return Qt.formatDateTime(date, "MM/dd HH:mm")
    }

    implicitWidth: row.implicitWidth + 24
    implicitHeight: 36
    radius: 10
    color: Ds.fieldFill
    border.width: 1
    border.color: Ds.border

    Row {
        id: row
        anchors.centerIn: parent
        spacing: 8
        DsIcon {
            anchors.verticalCenter: parent.verticalCenter
            name: "schedule"
            size: 16
            color: Ds.inkMuted
        }
        DsText {
            objectName: "clockText"
            anchors.verticalCenter: parent.verticalCenter
            text: clock.format(clock.now)
            textStyle: "monoFigure"
            font.pixelSize: 14
            color: Ds.inkSecondary
        }
    }

    Timer {
        objectName: "clockTimer"
        interval: 1000
        repeat: true
        running: clock.visible
        onTriggered: clock.now = new Date()
    }
    onVisibleChanged: if (visible) now = new Date()
}
