import QtQuick
import QtQuick.Window
import QtTest
import Quizmoor

// DsLayout follows the window it is in, and tells each fact only when it changes.
Item {
    id: root
    width: 100
    height: 100

    Window {
        id: win
        width: 800
        height: 600
        visible: true
        Item {
            id: probe
            property int compactChanges: 0
            readonly property bool compact: DsLayout.compact
            onCompactChanged: compactChanges++
        }
    }

    TestCase {
        name: "DsLayoutAttached"
        when: windowShown

        function test_breakpoints_data() {
            return [
                { tag: "599 wide", w: 599, h: 500, compact: true, sidebar: false, portrait: false, padding: 16 },
                { tag: "600 wide", w: 600, h: 500, compact: false, sidebar: false, portrait: false, padding: 28 },
                { tag: "899 wide", w: 899, h: 500, compact: false, sidebar: false, portrait: false, padding: 28 },
                { tag: "900 wide", w: 900, h: 500, compact: false, sidebar: true, portrait: false, padding: 28 },
                { tag: "square", w: 700, h: 700, compact: false, sidebar: false, portrait: true, padding: 28 }
            ]
        }
        function test_breakpoints(data) {
            win.width = data.w
            win.height = data.h
            const layout = probe.DsLayout
            // The window reports its new size when the platform has applied it.
            tryCompare(layout, "width", data.w)
            tryCompare(layout, "height", data.h)
            compare(layout.isCompact, data.compact)
            compare(layout.compact, data.compact)
            compare(layout.useSidebar, data.sidebar)
            compare(layout.isPortrait, data.portrait)
            compare(layout.pagePadding, data.padding)
            compare(layout.info.pagePadding, data.padding)
        }

        function test_compactNotifiesOnlyAcrossTheBreakpoint() {
            const layout = probe.DsLayout
            win.width = 800
            tryCompare(layout, "width", 800)
            probe.compactChanges = 0
            for (const w of [790, 700, 650, 601, 600]) {
                win.width = w
                tryCompare(layout, "width", w)
            }
            compare(probe.compactChanges, 0)
            for (const w of [599, 420]) {
                win.width = w
                tryCompare(layout, "width", w)
            }
            compare(probe.compactChanges, 1)
            compare(probe.compact, true)
        }
    }
}
