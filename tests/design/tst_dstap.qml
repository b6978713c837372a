import QtQuick
import QtTest
import Quizmoor

// DsTap: one tracked pointer, the 30-pixel slide that cancels for good, taps released
// outside the box, other fingers ignored, pressed changes reported once.
Item {
    id: root
    width: 400
    height: 300

    DsTap {
        id: tap
        x: 100
        y: 100
        width: 100
        height: 60
        property int taps: 0
        property var log: []
        onTap: taps++
        onPressedChanged: log.push(tap.pressed)
    }
    DsTap {
        id: noHandler
        x: 250
        y: 100
        width: 60
        height: 60
    }

    TestCase {
        name: "DsTap"
        when: windowShown

        function init() {
            tap.enabled = true
            tap.taps = 0
            tap.log = []
        }

        // Offsets from the press point (50, 30); the last one is where the pointer goes up.
        function test_slides_data() {
            return [
                { tag: "no slide", start: [50, 30], path: [[0, 0]], taps: 1 },
                { tag: "28 px diagonal", start: [50, 30], path: [[20, 20]], taps: 1 },
                { tag: "exactly 30 px", start: [50, 30], path: [[30, 0]], taps: 1 },
                { tag: "31 px", start: [50, 30], path: [[31, 0]], taps: 0 },
                { tag: "out and back", start: [50, 30], path: [[45, 0], [10, 0], [0, 0]], taps: 0 },
                { tag: "up outside the box, within 30", start: [90, 50], path: [[25, 15]], taps: 1 }
            ]
        }

        function test_slides(data) {
            const last = data.path[data.path.length - 1]
            const t = touchEvent(tap)
            t.press(0, tap, data.start[0], data.start[1]).commit()
            compare(tap.pressed, true, "pressed at once on touch down")
            for (const p of data.path)
                t.move(0, tap, data.start[0] + p[0], data.start[1] + p[1]).commit()
            t.release(0, tap, data.start[0] + last[0], data.start[1] + last[1]).commit()
            compare(tap.taps, data.taps, "touch")
            compare(tap.pressed, false)
            compare(tap.log[0], true)
            compare(tap.log[tap.log.length - 1], false)
            compare(tap.log.length, 2, "pressed changes once each way")

            init()
            mousePress(tap, data.start[0], data.start[1])
            compare(tap.pressed, true, "pressed at once on mouse down")
            for (const p of data.path)
                mouseMove(tap, data.start[0] + p[0], data.start[1] + p[1], -1, Qt.LeftButton)
            mouseRelease(tap, data.start[0] + last[0], data.start[1] + last[1])
            compare(tap.taps, data.taps, "mouse")
            compare(tap.log.length, 2)
        }

        function test_secondFingerIsIgnored() {
            const t = touchEvent(tap)
            t.press(0, tap, 20, 20).commit()
            t.stationary(0).press(1, tap, 80, 40).commit()
            // The second finger slides far and lifts; the first press is untouched.
            t.stationary(0).move(1, tap, 95, 55).commit()
            t.stationary(0).move(1, root, 390, 290).commit()
            t.stationary(0).release(1, root, 390, 290).commit()
            compare(tap.pressed, true)
            compare(tap.taps, 0)
            t.release(0, tap, 20, 20).commit()
            compare(tap.taps, 1)
            compare(tap.log, [true, false])
        }

        function test_secondFingerAloneDoesNotTapAfterTheFirstLifts() {
            const t = touchEvent(tap)
            t.press(0, tap, 20, 20).commit()
            t.stationary(0).press(1, tap, 80, 40).commit()
            t.release(0, tap, 20, 20).stationary(1).commit()
            compare(tap.taps, 1)
            t.release(1, tap, 80, 40).commit()
            compare(tap.taps, 1)
        }

        function test_notLiveWithoutAHandler() {
            compare(noHandler.live, false)
            mousePress(noHandler, 10, 10)
            compare(noHandler.pressed, false)
            mouseRelease(noHandler, 10, 10)
            compare(tap.live, true)
        }

        function test_disabledDoesNothing() {
            tap.enabled = false
            compare(tap.live, false)
            const t = touchEvent(tap)
            t.press(0, tap, 20, 20).commit()
            compare(tap.pressed, false)
            t.release(0, tap, 20, 20).commit()
            mouseClick(tap, 20, 20)
            compare(tap.taps, 0)
            compare(tap.log, [])
        }

        function test_disablingWhilePressedCancels() {
            mousePress(tap, 20, 20)
            compare(tap.pressed, true)
            tap.enabled = false
            compare(tap.pressed, false)
            mouseRelease(tap, 20, 20)
            compare(tap.taps, 0)
        }

        function test_accessibilityPressTaps() {
            tap.activate()
            compare(tap.taps, 1)
            tap.enabled = false
            tap.activate()
            compare(tap.taps, 1)
        }
    }
}
