import QtQuick
import QtTest
import Quizmoor

// The console's width breakpoints that change what is on screen: the sidebar with the
// wide top bar from 900 (the drawer and compact bar below) and the compact bar's clock
// from 640.
Item {
    id: root
    width: 1000
    height: 700

    SettingPage {
        id: page
        width: 1000
        height: 700
    }

    TestCase {
        name: "ConsoleBreakpoints"
        when: windowShown

        function find(name) {
            return findChild(page, name)
        }

        function test_sidebar_data() {
            return [
                { tag: "899", w: 899, sidebar: false, barHeight: 64 },
                { tag: "900", w: 900, sidebar: true, barHeight: 80 }
            ]
        }
        function test_sidebar(data) {
            page.width = data.w
            compare(page.useSidebar, data.sidebar)
            compare(find("sidebar").visible, data.sidebar)
            compare(find("topBar").height, data.barHeight)
            compare(find("menuButton").visible, !data.sidebar)
            compare(find("homeButton").visible, data.sidebar)
            compare(find("tabArea").width, data.w - (data.sidebar ? 228 : 0))
        }

        function test_clock_data() {
            return [
                { tag: "639", w: 639, clock: false },
                { tag: "640", w: 640, clock: true },
                { tag: "900 wide bar", w: 900, clock: true }
            ]
        }
        function test_clock(data) {
            page.width = data.w
            compare(find("liveClock").visible, data.clock)
            compare(find("clockTimer").running, data.clock)
        }

        function test_drawerOnlyBelowTheSidebarWidth() {
            page.width = 700
            page.openDrawer()
            compare(page.drawerOpen, true)
            page.width = 900 // the sidebar replaces the drawer
            compare(page.drawerOpen, false)
            page.openDrawer()
            compare(page.drawerOpen, false)
        }

        function test_clockFormat() {
            const clock = find("liveClock")
            compare(clock.format(new Date(2024, 2, 7, 9, 5, 59)), "03/07 09:05")
            compare(clock.format(new Date(2024, 11, 31, 23, 0, 0)), "12/31 23:00")
        }
    }
}
