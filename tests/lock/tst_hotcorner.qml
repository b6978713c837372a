import QtQuick
import QtTest
import Quizmoor

// The console's hidden corner: a 500 ms long press fires while still held.
Item {
    id: root
    width: 600
    height: 400

    AdminHotCorner {
        id: corner
        anchors.top: parent.top
        anchors.right: parent.right
    }
    SignalSpy { id: fired; target: corner; signalName: "longPressed" }

    TestCase {
        name: "AdminHotCorner"
        when: windowShown

        function init() {
            fired.clear()
            corner.holdTimer.manualClock = true
        }
        function cleanup() {
            mouseRelease(corner, 100, 60)
            corner.holdTimer.manualClock = false
        }

        function test_size() {
            compare(corner.width, 200)
            compare(corner.height, 120)
            compare(corner.x, 400)
        }

        function test_firesAt500msWhileHeld() {
            mousePress(corner, 100, 60)
            corner.holdTimer.advance(499)
            compare(fired.count, 0)
            corner.holdTimer.advance(1)
            compare(fired.count, 1)
            mouseRelease(corner, 100, 60)
            compare(fired.count, 1)
        }

        function test_releaseOrSlideCancels() {
            mousePress(corner, 100, 60)
            corner.holdTimer.advance(300)
            mouseRelease(corner, 100, 60)
            corner.holdTimer.advance(300)
            compare(fired.count, 0)

            mousePress(corner, 100, 60)
            mouseMove(corner, 130, 60)
            corner.holdTimer.advance(600)
            compare(fired.count, 0)
        }

        function test_realTimer() {
            corner.holdTimer.manualClock = false
            mousePress(corner, 100, 60)
            wait(350)
            compare(fired.count, 0)
            tryCompare(fired, "count", 1, 1000)
        }

        function test_pillShowsOnlyOnMouseHover() {
            const pill = findChild(corner, "hotCornerPill")
            compare(pill.opacity, 0)
            mouseMove(corner, 100, 60)
            tryCompare(pill, "opacity", 1, 1000)
            mouseMove(root, 10, 300)
            tryCompare(pill, "opacity", 0, 1000)
        }
    }
}
