import QtQuick
import QtQuick.Window
import QtTest
import Quizmoor

// Dialog geometry and action layout, stat card arrangement, progress clamping and the
// entrance's delay share.
Item {
    id: root
    width: 500
    height: 500

    Window {
        id: win
        width: 400
        height: 400
        visible: true

        DsDialog {
            id: dialog
            title: "删除这道题？"
            subtitle: "删除后无法恢复"
            icon: "delete"
            tone: "danger"
            Rectangle {
                id: body
                implicitHeight: 100
                color: "transparent"
            }
            actions: [
                DsButton { id: cancel; label: "取消"; variant: "secondary"; size: "md"; expand: true },
                DsButton { id: confirm; label: "删除"; variant: "danger"; size: "md"; expand: true }
            ]
        }
        DsDialog {
            id: bare
            title: "提示"
            subtitle: ""
            showClose: false
        }
    }

    DsStatCard {
        id: stat
        icon: "quiz"
        label: "题库总数"
        value: "1286"
    }
    DsProgressBar {
        id: bar
        width: 200
    }
    Component {
        id: appearComponent
        DsAppear {
            width: 100
            height: 40
            Rectangle { anchors.fill: parent }
        }
    }

    TestCase {
        name: "DsSurfaces"
        when: windowShown

        function cleanup() {
            dialog.close()
            bare.close()
            win.height = 400
            body.implicitHeight = 100
        }

        function openAndSettle(d) {
            d.open()
            tryCompare(d, "opened", true)
        }

        function test_actionsRowFrom300Wide_data() {
            return [
                { tag: "inner 299: column", maxWidth: 347, row: false },
                { tag: "inner 300: row", maxWidth: 348, row: true }
            ]
        }
        function test_actionsRowFrom300Wide(data) {
            dialog.maxWidth = data.maxWidth
            openAndSettle(dialog)
            compare(dialog.actionsWidth, data.maxWidth - 48)
            compare(dialog.actionsInRow, data.row)
            if (data.row) {
                compare(cancel.y, confirm.y)
                verify(cancel.x < confirm.x, "list order")
                compare(cancel.width, confirm.width)
                compare(confirm.x - (cancel.x + cancel.width), 12)
                compare(cancel.width * 2 + 12, dialog.actionsWidth)
            } else {
                compare(cancel.x, confirm.x)
                verify(cancel.y < confirm.y, "list order")
                compare(cancel.width, dialog.actionsWidth)
                compare(confirm.y - (cancel.y + cancel.height), 8)
            }
            dialog.maxWidth = 420
        }

        function test_dialogKeeps24FromTheEdges() {
            openAndSettle(dialog)
            compare(dialog.width, 400 - 48)
            verify(dialog.y >= 24)
            compare(dialog.x, 24)
        }

        function test_dialogHeightFloorAndScroll_data() {
            return [
                { tag: "400 high", windowHeight: 400, expected: 352 },
                { tag: "250 high", windowHeight: 250, expected: 240 }
            ]
        }
        function test_dialogHeightFloorAndScroll(data) {
            win.height = data.windowHeight
            body.implicitHeight = 1000
            openAndSettle(dialog)
            compare(dialog.height, data.expected)
            const flick = dialog.contentItem
            verify(flick.contentHeight > flick.height)
            verify(flick.interactive, "content scrolls")
        }

        function test_shortContentIsAsHighAsItNeeds() {
            openAndSettle(dialog)
            verify(dialog.height < dialog.maxHeight)
            compare(dialog.contentItem.interactive, false)
        }

        function test_emptyActionsAndNoClose() {
            openAndSettle(bare)
            const actionBox = findChild(bare.contentItem, "dialogActions")
            compare(actionBox.visible, false)
            compare(actionBox.implicitHeight, 0)
            const close = findChild(bare.contentItem, "dialogClose")
            compare(close.visible, false)
            // Header: 24 + 44 tile + 16 below; nothing else.
            compare(bare.height, 24 + 44 + 16)
        }

        function test_closeButtonCloses() {
            openAndSettle(dialog)
            const close = findChild(dialog.contentItem, "dialogClose")
            mouseClick(close)
            tryCompare(dialog, "visible", false)
        }

        function test_statCardCompactBelow210Inner_data() {
            return [
                { tag: "inner 209", width: 241, compact: true, tile: 34 },
                { tag: "inner 210", width: 242, compact: false, tile: 42 }
            ]
        }
        function test_statCardCompactBelow210Inner(data) {
            stat.width = data.width
            compare(stat.compact, data.compact)
            compare(stat.tileSize, data.tile)
        }

        function test_progressIsClamped_data() {
            return [
                { tag: "above 1", value: 1.4, shown: 1 },
                { tag: "below 0", value: -0.2, shown: 0 },
                { tag: "between", value: 0.35, shown: 0.35 },
                { tag: "NaN", value: NaN, shown: 0 }
            ]
        }
        function test_progressIsClamped(data) {
            bar.value = data.value
            compare(bar.target, data.shown)
            tryCompare(bar, "shown", data.shown, 2000)
        }

        function test_appearHiddenDuringItsDelayShare() {
            const a = createTemporaryObject(appearComponent, root, { "delay": 380, "duration": 560, "offsetY": 14 })
            compare(a.children[0].opacity, 0, "invisible when created")
            const c = 380 / 940
            compare(a.delayShare, c)
            // Anywhere in the delay's share of the eased run the child is invisible and down.
            for (const p of [0, c / 2, c]) {
                a.progress = p
                compare(a.shown, 0)
                compare(a.children[0].y, 14)
            }
            a.progress = (c + 1) / 2
            verify(a.shown > 0 && a.shown < 1)
            a.progress = 1
            compare(a.shown, 1)
            compare(a.children[0].y, 0)
        }

        function test_appearWithoutDelayStartsAtOnce() {
            const a = createTemporaryObject(appearComponent, root, { "delay": 0, "duration": 260 })
            compare(a.delayShare, 0)
            a.progress = 0.01
            verify(a.shown > 0)
            a.progress = 0
            tryVerify(() => a.shown === 1, 2000)
        }
    }
}
