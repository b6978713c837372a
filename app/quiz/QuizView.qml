import QtQuick
import QtQuick.Templates as T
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
        width: Math.min(1120 * Ds.visitorScale, view.width - 2 * view.side)
        x: (view.width - width) / 2
        y: view.compact ? 12 : 20
    }

    Flickable {
        id: scroller
        objectName: "questionScroller"
        anchors.top: topBar.bottom
        anchors.topMargin: 8
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        contentWidth: width
        contentHeight: appear.height + 8 + (view.compact ? 16 : 24)
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        T.ScrollBar.vertical: DsScrollBar {}

        NumberAnimation {
            id: scrollAnimation
            target: scroller
            property: "contentY"
            duration: 280
            easing.type: Easing.OutCubic
        }

        DsAppear {
            id: appear
            y: 8
            width: Math.min(880 * Ds.visitorScale, scroller.width - 2 * view.side)
            x: (scroller.width - width) / 2
            offsetY: 14
            duration: 560
            QuestionCard {
                objectName: "questionCard"
                width: appear.width
                availableHeight: scroller.height - 8 - (view.compact ? 16 : 24)
                logic: view.logic
                compact: view.compact
                onExplanationOpened: {
                    view.keepWayOnInView = true
                    view.revealWayOn()
                }
            }
        }
    }

    // After an answer the explanation opens below the options: once it has opened, the
    // button that moves on is brought into view and kept there while the panel settles,
    // until the visitor scrolls. The next question starts at the top.
    property bool keepWayOnInView: false
    function revealWayOn() {
        const end = Math.max(0, scroller.contentHeight - scroller.height)
        if (Math.abs(end - scroller.contentY) > 1 && end > scroller.contentY) {
            scrollAnimation.to = end
            scrollAnimation.restart()
        }
    }
    Connections {
        target: scroller
        function onContentHeightChanged() {
            if (view.keepWayOnInView)
                view.revealWayOn()
        }
        function onMovementStarted() {
            view.keepWayOnInView = false
        }
    }
    Connections {
        target: view.logic
        function onCurrentIndexChanged() {
            view.keepWayOnInView = false
            scrollAnimation.stop()
            scroller.contentY = 0
        }
    }
}
