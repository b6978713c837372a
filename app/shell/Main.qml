import QtQuick
import Quizmoor

// The window's root: the route stack, the snackbar host and the confirmation host.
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

    ConfirmHost {
        anchors.fill: parent
    }
}
