import QtQuick
import QtQuick.Controls.Basic
import Quizmoor

// The window's root: the route stack and the snackbar host above it.
Item {
    id: root
    anchors.fill: parent

    Rectangle {
        anchors.fill: parent
        color: "#F6F7F9"
    }

    StackView {
        id: stack
        anchors.fill: parent
        pushEnter: null
        pushExit: null
        popEnter: null
        popExit: null
        replaceEnter: null
        replaceExit: null
    }

    Connections {
        target: Router
        function onPushed(name, page, controller) {
            stack.push(page, { "logic": controller, "objectName": name })
        }
        function onPopped(name) {
            stack.pop(null, StackView.Immediate)
        }
    }

    SnackHost {
        anchors.fill: parent
    }
}
