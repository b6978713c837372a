import QtQuick
import QtTest
import Quizmoor

// The bank tab's breakpoints: statistics four to a row from 760 (two below), the toolbar
// in one row from an inner width of 820 (the card's width less 40), and from 420 high a
// fixed statistics row and toolbar above a list that scrolls alone (lower, one list
// scrolls everything). An empty bank here: with questions the search bar shows and the
// fixed header needs 340 more.
Item {
    id: root
    width: 1200
    height: 600

    BankStatsRow {
        id: stats
        width: 760
    }
    BankToolbar {
        id: toolbar
        y: 300
        width: 860
    }

    BankTab {
        id: bankTab
        bank: null
        x: 0
        y: 400
        width: 1000
        height: 420
    }

    TestCase {
        name: "BankBreakpoints"
        when: windowShown

        function test_statistics_data() {
            return [
                { tag: "759", w: 759, perRow: 2, gap: 12, rows: 2 },
                { tag: "760", w: 760, perRow: 4, gap: 20, rows: 1 }
            ]
        }
        function test_statistics(data) {
            stats.width = data.w
            compare(stats.perRow, data.perRow)
            const total = findChild(stats, "statTotal")
            const trueFalse = findChild(stats, "statTrueFalse")
            fuzzyCompare(total.width, (data.w - (data.perRow - 1) * data.gap) / data.perRow, 0.01)
            // The last card is on the second row only with two per row (the grid settles
            // once the cards have taken their new heights).
            tryVerify(() => (trueFalse.y > 0) === (data.rows === 2))
            if (data.rows === 2)
                tryVerify(() => Math.abs(trueFalse.y - (total.height + data.gap)) < 0.01,
                          1000, "second row starts below the first")
        }

        function test_toolbar_data() {
            return [
                { tag: "819 inside", w: 859, oneRow: false },
                { tag: "820 inside", w: 860, oneRow: true }
            ]
        }
        function test_toolbar(data) {
            toolbar.width = data.w
            const buttons = findChild(toolbar, "toolbarButtons")
            const badge = findChild(toolbar, "countBadge")
            tryVerify(() => buttons.width > 0)
            if (data.oneRow) {
                // The buttons end at the card's right inset, level with the title.
                fuzzyCompare(buttons.x + buttons.width, data.w - 20, 0.5)
                verify(buttons.y < badge.height + 20)
            } else {
                compare(buttons.x, 20)
                verify(buttons.y >= 16 + badge.height + 16)
            }
        }

        function test_scrollingByHeight_data() {
            return [
                { tag: "419", h: 419, fixed: false },
                { tag: "420", h: 420, fixed: true }
            ]
        }
        function test_scrollingByHeight(data) {
            bankTab.height = data.h
            const fixedHeader = findChild(bankTab, "fixedHeader")
            const list = findChild(bankTab, "questionList")
            compare(fixedHeader.active, data.fixed)
            // Lower than 420 the statistics and toolbar are the list's header and scroll
            // with it; the empty state follows them inside the same list.
            compare(list.headerItem !== null, !data.fixed)
            compare(list.footerItem !== null, !data.fixed)
            compare(findChild(bankTab, "emptyArea").active, data.fixed)
            if (data.fixed)
                verify(list.y >= fixedHeader.y + fixedHeader.height)
            else
                compare(list.y, 0)
        }
    }
}
