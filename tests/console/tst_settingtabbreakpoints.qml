import QtQuick
import QtTest
import Quizmoor

// The settings tabs' width breakpoints: the background preview and the title card at
// 620, the built-in grid at 520 and 1100, the saver grid at 480 and 900, the saver
// section's button at 520 and SettingRow at 440.
Item {
    id: root
    width: 1400
    height: 900

    BackgroundPreviewCard { id: preview; current: "assets/images/1.jpg" }
    TitleCard { id: titleCard }
    BgGrid {
        id: bgGrid
        names: ["assets/images/1.jpg", "assets/images/2.jpg", "assets/images/3.jpg", "assets/images/4.jpg",
                "assets/images/5.jpg", "assets/images/6.jpg", "assets/images/7.jpg", "assets/images/8.jpg"]
        current: "assets/images/2.jpg"
    }
    SaverGrid { id: saverGrid; paths: ["/nowhere/a.jpg", "/nowhere/b.jpg", "/nowhere/c.jpg", "/nowhere/d.jpg", "/nowhere/e.jpg"] }
    SaverImagesCard { id: saverSection; paths: [] }
    SettingRow {
        id: row
        title: "标题"
        description: "说明"
        Item { implicitWidth: 128; implicitHeight: 44 }
    }

    TestCase {
        name: "SettingTabBreakpoints"
        when: windowShown

        function test_preview_data() {
            return [
                { tag: "619", w: 619, previewWidth: 619 - 40, previewHeight: (619 - 40) * 9 / 16 },
                { tag: "620", w: 620, previewWidth: 340, previewHeight: 191 }
            ]
        }
        function test_preview(data) {
            preview.width = data.w
            const box = findChild(preview, "backgroundPreview")
            compare(preview.wide, data.w >= 620)
            compare(box.width, data.previewWidth)
            fuzzyCompare(box.height, data.previewHeight, 0.01)
        }

        function test_titleCard_data() {
            return [ { tag: "619", w: 619, oneRow: false }, { tag: "620", w: 620, oneRow: true } ]
        }
        function test_titleCard(data) {
            titleCard.width = data.w
            const field = findChild(titleCard, "titleField")
            const button = findChild(titleCard, "updateTitleButton")
            compare(titleCard.wide, data.oneRow)
            if (data.oneRow) {
                compare(field.y, button.y)
                verify(field.x > 0)
                verify(button.x > field.x + field.width)
            } else {
                compare(field.x, 0)
                compare(field.width, data.w - 40)
                compare(button.width, data.w - 40)
                verify(button.y > field.y + field.height)
            }
        }

        function test_bgGrid_data() {
            return [
                { tag: "519", w: 519, columns: 2, ratio: 1.55, gap: 12 },
                { tag: "520", w: 520, columns: 3, ratio: 1.75, gap: 16 },
                { tag: "1099", w: 1099, columns: 3, ratio: 1.75, gap: 16 },
                { tag: "1100", w: 1100, columns: 4, ratio: 1.9, gap: 16 }
            ]
        }
        function test_bgGrid(data) {
            bgGrid.width = data.w
            compare(bgGrid.columns, data.columns)
            const tileWidth = (data.w - (data.columns - 1) * data.gap) / data.columns
            const first = findChild(bgGrid, "bgCard0")
            const second = findChild(bgGrid, "bgCard1")
            const belowFirst = findChild(bgGrid, "bgCard" + data.columns)
            fuzzyCompare(first.width, tileWidth, 0.01)
            fuzzyCompare(first.width / first.height, data.ratio, 0.001)
            fuzzyCompare(second.x, tileWidth + data.gap, 0.01)
            compare(belowFirst.x, 0)
            fuzzyCompare(belowFirst.y, first.height + data.gap, 0.01)
            // Only the current background is marked.
            compare(first.current, false)
            compare(second.current, true)
        }

        function test_saverGrid_data() {
            return [
                { tag: "479", w: 479, columns: 2, ratio: 1.55 },
                { tag: "480", w: 480, columns: 3, ratio: 1.9 },
                { tag: "899", w: 899, columns: 3, ratio: 1.9 },
                { tag: "900", w: 900, columns: 4, ratio: 1.9 }
            ]
        }
        function test_saverGrid(data) {
            saverGrid.width = data.w
            compare(saverGrid.columns, data.columns)
            const first = findChild(saverGrid, "saverImage0")
            const belowFirst = findChild(saverGrid, "saverImage" + data.columns)
            fuzzyCompare(first.width, (data.w - (data.columns - 1) * 12) / data.columns, 0.01)
            fuzzyCompare(first.width / first.height, data.ratio, 0.001)
            fuzzyCompare(belowFirst.y, first.height + 12, 0.01)
        }

        function test_saverSectionButton_data() {
            return [ { tag: "519", w: 519, beside: false }, { tag: "520", w: 520, beside: true } ]
        }
        function test_saverSectionButton(data) {
            saverSection.width = data.w
            const button = findChild(saverSection, "uploadSaverButton")
            compare(saverSection.wide, data.beside)
            if (data.beside) {
                compare(button.x + button.width, data.w - 32)
            } else {
                compare(button.x, 0)
                compare(button.width, data.w - 32)
            }
        }

        function test_emptySaverSection() {
            saverSection.width = 600
            compare(findChild(saverSection, "saverCountBadge").label, "0 张")
            compare(findChild(saverSection, "saverEmptyPanel").visible, true)
            compare(findChild(saverSection, "saverGrid").visible, false)
        }

        function test_picturesLoadOrShowTheFallback() {
            bgGrid.width = 800
            saverGrid.width = 800
            const readable = findChild(findChild(bgGrid, "bgCard0"), "pictureTile")
            const missing = findChild(findChild(saverGrid, "saverImage0"), "pictureTile")
            tryCompare(readable, "shown", true)
            compare(readable.broken, false)
            tryCompare(missing, "broken", true)
            compare(findChild(missing, "brokenImageIcon").visible, true)
        }

        function test_settingRow_data() {
            return [
                { tag: "439", w: 439, stacked: false, beside: false, controlWidth: 128 },
                { tag: "440", w: 440, stacked: false, beside: true, controlWidth: 128 },
                { tag: "stacked 700", w: 700, stacked: true, beside: false, controlWidth: 700 - 54 }
            ]
        }
        function test_settingRow(data) {
            row.width = data.w
            row.stacked = data.stacked
            const holder = findChild(row, "settingRowControl")
            compare(row.controlBeside, data.beside)
            compare(holder.width, data.controlWidth)
            if (data.beside)
                compare(holder.x + holder.width, data.w)
            else
                compare(holder.x, 54)
        }
    }
}
