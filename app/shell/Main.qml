import QtQuick
import Quizmoor

// The window's root: the route stack, the snackbar host and the confirmation host.
Item {
    id: root
    anchors.fill: parent
    // The window is shown once the top page can be drawn whole.
    readonly property bool readyToShow: routes.topReady

    Rectangle {
        anchors.fill: parent
        color: "#F6F7F9"
    }

    RouteStack {
        id: routes
        anchors.fill: parent
    }

    // Built after the window's first frame (with the popup module they need); what was
    // published before then is shown once they listen.
    Loader {
        anchors.fill: parent
        active: FirstFrame.shown
        source: "SnackHost.qml"
        onLoaded: Notices.replayUnheardSnacks()
    }

    Loader {
        anchors.fill: parent
        active: FirstFrame.shown
        source: "ConfirmHost.qml"
        onLoaded: Notices.replayUnheardConfirmations()
    }
}
