import QtQuick
import Quizmoor

// The window's root: the route stack and the snackbar host above it.
Item {
    id: root
    anchors.fill: parent

    Rectangle {
        anchors.fill: parent
        color: "#F6F7F9"
    }

    RouteStack {
        anchors.fill: parent
    }

    SnackHost {
        anchors.fill: parent
    }
}
