import QtQuick
import QtQuick.Templates as T
import Quizmoor

// DsDialog: the frame of every modal dialog. The caller creates it and calls open().
//   title, subtitle ("" for none), icon: Material Icons name, tone: DsBadgeTone.* (the tile)
//   children: the body (optional), laid out at the dialog's inner width
//   actions: [DsButton { ... }, ...] (may be empty): one row of equal shares when at least
//            300 wide, else a column at full width; list order kept
//   maxWidth: 392..440 in use (narrower windows get less)
//   showClose: a close button in the header (closes without a result)
//   dismissible: an outside click or Escape closes it too
//   signal closed() (from Popup) when it goes away
// The box keeps 24 pixels from the window edges and is at most
// max(240, window height - 48) high; taller content scrolls.
T.Popup {
    id: root
    property string title
    property string subtitle
    property string icon: "info_outline"
    property string tone: "brand"
    default property alias body: bodyHolder.data
    property list<Item> actions
    property real maxWidth: 420
    property bool showClose: true
    property bool dismissible: false

    readonly property real windowWidth: parent ? parent.width : 0
    // Above the on-screen keyboard while it is open.
    readonly property real windowHeight: (parent ? parent.height : 0) - OnScreenKeyboard.inset
    readonly property real maxHeight: Math.max(240, windowHeight - 48)
    readonly property real actionsWidth: width - 48
    readonly property bool actionsInRow: actionsWidth >= 300
    readonly property var toneColors: Ds.tone(tone)

    parent: T.Overlay.overlay
    modal: true
    focus: true
    closePolicy: dismissible ? (T.Popup.CloseOnEscape | T.Popup.CloseOnPressOutside) : T.Popup.NoAutoClose
    margins: -1 // placed by x and y below; the 240 floor may exceed a tiny window
    padding: 0
    width: Math.max(0, Math.min(maxWidth, windowWidth - 48))
    height: Math.min(maxHeight, column.implicitHeight)
    x: Math.round((windowWidth - width) / 2)
    y: Math.round((windowHeight - height) / 2)

    T.Overlay.modal: Rectangle {
        color: "#8A000000"
        Behavior on opacity { NumberAnimation { duration: 150 } }
    }
    enter: Transition { NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 150; easing.type: Easing.OutQuad } }
    exit: Transition { NumberAnimation { property: "opacity"; from: 1; to: 0; duration: 150; easing.type: Easing.OutQuad } }

    background: Item {
        DsElevation {
            anchors.fill: parent
            radius: 24
            shadows: DsShadow.dialog
            opaqueBox: true
        }
        Rectangle {
            anchors.fill: parent
            radius: 24
            color: Ds.surface
        }
    }

    contentItem: flick
    // Declared outside contentItem, whose assignment Qt would otherwise defer.
    readonly property Flickable scroller: Flickable {
        id: flick
        clip: contentHeight > height
        contentWidth: width
        contentHeight: column.implicitHeight
        boundsBehavior: Flickable.StopAtBounds
        interactive: contentHeight > height
        T.ScrollBar.vertical: DsScrollBar {}

        Column {
            id: column
            width: flick.width

            // Header.
            Item {
                width: parent.width
                implicitHeight: 24 + Math.max(44, heading.implicitHeight) + 16
                Rectangle {
                    id: tile
                    x: 24
                    y: 24
                    width: 44
                    height: 44
                    radius: 10
                    color: root.toneColors.soft
                    DsIcon {
                        anchors.centerIn: parent
                        name: root.icon
                        size: 21
                        color: root.toneColors.fg
                    }
                }
                Column {
                    id: heading
                    x: tile.x + tile.width + 12
                    y: 24
                    width: Math.max(0, parent.width - x - 16 - (root.showClose ? closeButton.width : 8))
                    spacing: 4
                    DsText {
                        width: parent.width
                        text: root.title
                        textStyle: "title"
                        font.pixelSize: 18
                        wrapMode: Text.Wrap
                    }
                    DsText {
                        width: parent.width
                        text: root.subtitle
                        textStyle: "caption"
                        wrapMode: Text.Wrap
                        visible: text.length > 0
                    }
                }
                DsIconButton {
                    id: closeButton
                    objectName: "dialogClose"
                    visible: root.showClose
                    x: parent.width - 16 - width
                    y: 24
                    icon: "close"
                    tone: "neutral"
                    size: 34
                    onTap: root.close()
                }
            }

            // Body.
            Item {
                id: bodyBox
                width: parent.width
                visible: bodyHolder.children.length > 0
                implicitHeight: visible ? bodyHolder.height + 24 : 0
                Item {
                    id: bodyHolder
                    x: 24
                    width: parent.width - 48
                    readonly property Item first: children.length > 0 ? children[0] : null
                    height: first ? first.implicitHeight : 0
                    onFirstChanged: if (first) first.width = Qt.binding(() => bodyHolder.width)
                }
            }

            // Actions.
            Item {
                id: actionBox
                objectName: "dialogActions"
                width: parent.width
                visible: root.actions.length > 0
                implicitHeight: visible ? actionArea.height + 24 : 0
                Item {
                    id: actionArea
                    x: 24
                    width: root.actionsWidth
                    onWidthChanged: root.layoutActions()
                }
            }
        }
    }

    onActionsChanged: layoutActions()
    Component.onCompleted: layoutActions()

    // Places the actions in the action area and sizes it.
    function layoutActions() {
        const n = actions.length
        const areaWidth = actionArea.width
        const inRow = actionsInRow
        let y = 0
        let rowHeight = 0
        const share = (areaWidth - 12 * (n - 1)) / n
        for (let i = 0; i < n; ++i) {
            const a = actions[i]
            a.parent = actionArea
            if (inRow) {
                a.x = i * (share + 12)
                a.y = 0
                a.width = share
                rowHeight = Math.max(rowHeight, a.implicitHeight)
            } else {
                a.x = 0
                a.y = y
                a.width = areaWidth
                y += a.implicitHeight + (i < n - 1 ? 8 : 0)
            }
            a.height = a.implicitHeight
        }
        actionArea.height = inRow ? rowHeight : y
    }
}
