import QtQuick
import Quizmoor

// The run in progress: the top bar and, below it, the question card in a scrolling area.
Item {
    id: view
    property QuizLogic logic

    readonly property bool compact: DsLayout.compact
    readonly property real side: compact ? 16 : 24

    QuizTopBar {
        id: topBar
        objectName: "topBar"
        logic: view.logic
        compact: view.compact
        width: Math.min(1120, view.width - 2 * view.side)
        x: (view.width - width) / 2
        y: view.compact ? 12 : 20
    }

    Flickable {
        id: scroller
        anchors.top: topBar.bottom
        anchors.topMargin: 8
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        contentWidth: width
        contentHeight: appear.height + 8 + (view.compact ? 16 : 24)
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        ScrollBar.vertical: DsScrollBar {}

        DsAppear {
            id: appear
            y: 8
            width: Math.min(880, scroller.width - 2 * view.side)
            x: (scroller.width - width) / 2
            offsetY: 14
            duration: 560
            QuestionCard {
                objectName: "questionCard"
                width: appear.width
                logic: view.logic
                compact: view.compact
            }
        }
    }
}
