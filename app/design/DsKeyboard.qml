import QtQuick
import QtQuick.Window
import QtQuick.Templates as T
import QtQuick.VirtualKeyboard
import QtQuick.VirtualKeyboard.Settings
import Quizmoor

// DsKeyboard: the on-screen keyboard (Qt Virtual Keyboard) along the window's bottom, above
// dialogs. It opens when a text field takes the focus and no hardware keyboard is in use,
// only where `allowed` (the console: never the home screen or the quiz), gives number
// fields their digits layout, and offers Chinese pinyin (PinyinInputMethod) and Latin. The
// field with the focus is scrolled above it; OnScreenKeyboard.inset tells dialogs and
// pages how much of the window it covers.
Item {
    id: holder
    property bool allowed: false

    // In the window's overlay, above the dialogs, whose fields it serves too.
    Item {
        id: root
        readonly property bool shown: holder.allowed && Qt.inputMethod.visible && !OnScreenKeyboard.hardwareKeyboardInUse
        // Wide windows get a keyboard of a hand's width, not the window's: keys stay reachable
        // and the page keeps most of the height.
        readonly property real panelWidth: Math.min(width, Math.max(560, height * 1.1))

        parent: T.Overlay.overlay
        // The window's size (the overlay may not have taken it yet when this is made).
        width: holder.Window.width
        height: holder.Window.height
        z: 1000

        Rectangle {
            // The strip under a panel narrower than the window.
            width: root.width
            height: panel.height
            y: panel.y
            visible: panel.visible
            color: "#2B2B2B"
        }

        InputPanel {
            id: panel
            objectName: "keyboardPanel"
            width: root.panelWidth
            x: (root.width - width) / 2
            y: root.shown ? root.height - height : root.height
            visible: y < root.height
            Behavior on y { NumberAnimation { duration: 180; easing.type: Easing.OutCubic } }
        }

        Binding {
            target: OnScreenKeyboard
            property: "inset"
            value: root.shown ? panel.height : 0
        }

        // The focused field stays in sight: the nearest flickable holding it scrolls it up
        // above the keyboard (with a margin), once the keyboard has its height.
        function revealFocus() {
            if (!root.shown)
                return
            const window = holder.Window.window
            const item = window ? window.activeFocusItem : null
            if (!item)
                return
            const top = root.height - panel.height - 16
            const place = item.mapToItem(root, 0, 0)
            let overlap = place.y + item.height - top
            let upward = 72 - place.y // under the top bar is out of sight too
            if (overlap <= 0 && upward <= 0)
                return
            for (let p = item.parent; p; p = p.parent) {
                if (p.contentY === undefined || p.contentHeight === undefined || p.flickableDirection === undefined)
                    continue
                const wanted = overlap > 0 ? p.contentY + overlap : p.contentY - upward
                const limit = Math.max(0, p.contentHeight - p.height + (p.bottomMargin || 0))
                const next = Math.max(0, Math.min(wanted, limit))
                const moved = next - p.contentY
                p.contentY = next
                overlap -= moved
                if (overlap <= 0)
                    return
            }
        }
        Timer {
            id: reveal
            interval: 200 // after the panel has slid in and the pages have their new height
            onTriggered: root.revealFocus()
        }
        Connections {
            target: Qt.inputMethod
            function onVisibleChanged() { reveal.restart() }
            function onCursorRectangleChanged() { if (root.shown) reveal.restart() }
        }
        // Another field takes the focus while the keyboard stays open.
        Connections {
            target: holder.Window.window
            function onActiveFocusItemChanged() { if (root.shown) reveal.restart() }
        }
        onShownChanged: reveal.restart()

        Component.onCompleted: {
            VirtualKeyboardSettings.layoutPath = "qrc:/quizmoor/keyboard/layouts"
            VirtualKeyboardSettings.activeLocales = ["zh_CN", "en_US"]
            VirtualKeyboardSettings.locale = "zh_CN"
            VirtualKeyboardSettings.wordCandidateList.alwaysVisible = true
        }
    }
}
