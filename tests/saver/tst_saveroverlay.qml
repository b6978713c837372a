import QtQuick
import QtTest
import Quizmoor

// The screen saver overlay: clock texts, the picture index when the list changes, and
// the pointer events it swallows.
Item {
    id: root
    width: 800
    height: 600

    MouseArea {
        id: below
        anchors.fill: parent
        property int presses: 0
        onPressed: presses++
    }

    Component {
        id: overlayComponent
        ScreenSaverOverlay { anchors.fill: parent }
    }

    TestCase {
        name: "ScreenSaverOverlay"
        when: windowShown

        function test_clockLines_data() {
            return [
                { tag: "monday 14 december", now: new Date(2026, 11, 14, 9, 5), time: "09:05", date: "2026年12月14日  星期一" },
                { tag: "1 march", now: new Date(2027, 2, 1, 7, 3), time: "07:03", date: "2027年3月1日  星期一" }
            ]
        }
        function test_clockLines(data) {
            const overlay = createTemporaryObject(overlayComponent, root, { fixedNow: data.now })
            compare(findChild(overlay, "saverTime").text, data.time)
            compare(findChild(overlay, "saverDate").text, data.date)
        }

        function test_indexAfterTheListShrinks() {
            const five = ["/none/1.jpg", "/none/2.jpg", "/none/3.jpg", "/none/4.jpg", "/none/5.jpg"]
            const overlay = createTemporaryObject(overlayComponent, root, { images: five, intervalSeconds: 5 })
            const saver = overlay.saver
            verify(saver.index >= 0 && saver.index < 5)
            verify(saver.rotating)
            while (saver.index !== 4)
                saver.advance()
            overlay.images = ["/none/1.jpg", "/none/2.jpg"]
            compare(saver.index, 0)
            overlay.images = ["/none/1.jpg", "/none/2.jpg", "/none/3.jpg"]
            saver.advance(); saver.advance()
            overlay.images = ["/none/1.jpg", "/none/2.jpg"]
            compare(saver.index, 0)
            overlay.images = []
            verify(!saver.rotating)
            compare(saver.currentPath, "")
        }

        function test_swallowsThePress() {
            const overlay = createTemporaryObject(overlayComponent, root)
            let count = 0
            overlay.exit.connect(() => count++)
            below.presses = 0
            mouseClick(overlay, 400, 300)
            compare(count, 1)
            compare(below.presses, 0)
        }
    }
}
