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

    // Above the on-screen keyboard while it is open.
    RouteStack {
        id: routes
        width: parent.width
        height: parent.height - OnScreenKeyboard.inset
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

    // The on-screen keyboard, where the program brings its own: made when the console
    // first opens, shown only there (never on the home screen or in the quiz).
    Loader {
        id: keyboard
        property bool wanted: Router.current === "/setting"
        onWantedChanged: if (wanted) active = OnScreenKeyboard.enabled
        anchors.fill: parent
        active: false
        source: "../design/DsKeyboard.qml"
        onLoaded: item.allowed = Qt.binding(() => Router.current === "/setting")
    }
}
