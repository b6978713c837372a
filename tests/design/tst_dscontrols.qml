import QtQuick
import QtTest
import Quizmoor

// Buttons, toggles, segmented choices and text fields: what the caller gets told, and
// which looks follow the pointer.
Item {
    id: root
    width: 600
    height: 400

    DsButton {
        id: button
        x: 20
        y: 20
        label: "确定"
        variant: "primary"
        size: "md"
        property int runs: 0
        onPressed: runs++
    }
    DsIconButton {
        id: iconButton
        x: 200
        y: 20
        icon: "delete"
        tone: "danger"
        size: 34
        tooltip: "删除"
        property int taps: 0
        onTap: taps++
    }
    DsToggle {
        id: toggle
        x: 20
        y: 100
        property var told: []
        onChanged: v => told.push(v) // the caller ignores it: the toggle must not flip
    }
    DsSegmented {
        id: segmented
        x: 20
        y: 150
        width: 300
        items: [{ "label": "单选题", "value": "single" }, { "label": "多选题", "value": "multi" }, { "label": "判断题", "value": "judge" }]
        value: "multi"
        property var told: []
        onChanged: v => told.push(v)
    }
    DsTextField {
        id: field
        x: 20
        y: 220
        width: 200
        property var told: []
        onChanged: t => told.push(t)
    }

    TestCase {
        name: "DsControls"
        when: windowShown

        function init() {
            button.enabled = true
            button.runs = 0
            toggle.told = []
            segmented.told = []
            field.told = []
            field.text = ""
            field.validator = null
            field.maxLength = -1
            field.obscure = false
        }

        function test_buttonTapsOnTouchAndMouse() {
            const t = touchEvent(button)
            t.press(0, button, 10, 10).commit()
            compare(button.down, true)
            t.release(0, button, 10, 10).commit()
            compare(button.down, false)
            mouseClick(button, 10, 10)
            compare(button.runs, 2)
        }

        function test_disabledButtonRunsNothing() {
            button.enabled = false
            mouseClick(button, 10, 10)
            const t = touchEvent(button)
            t.press(0, button, 10, 10).commit()
            compare(button.down, false, "no press look")
            t.release(0, button, 10, 10).commit()
            compare(button.runs, 0)
            compare(button.lifted, false, "no shadow")
            compare(button.colors.bg, Ds.fill)
        }

        function test_mouseLeavingRemovesThePressLookAtOnce() {
            mouseMove(button, button.width - 5, 10)
            compare(button.hovered, true)
            mousePress(button, button.width - 5, 10)
            compare(button.down, true)
            // 20 px to the right: out of the box but within the tap's tolerance.
            mouseMove(button, button.width + 15, 10, -1, Qt.LeftButton)
            compare(button.down, false)
            compare(button.hovered, false)
            mouseRelease(button, button.width + 15, 10)
            compare(button.runs, 1, "still a tap: released within 30 px")
        }

        function test_iconButtonTapsAndShowsItsTooltipOnHover() {
            mouseMove(root, 5, 5)
            verify(!findChild(iconButton, "iconButtonToolTip"), "no tooltip until hovered")
            mouseMove(iconButton, 10, 10)
            const tip = findChild(iconButton, "iconButtonToolTip")
            verify(tip)
            compare(tip.text, "删除")
            tryCompare(tip, "opened", true)
            verify(tip.y > iconButton.height / 2, "below the button")
            mouseClick(iconButton, 10, 10)
            compare(iconButton.taps, 1)
            mouseMove(root, 5, 5)
            tryVerify(() => !findChild(iconButton, "iconButtonToolTip"))
        }

        function test_toggleIsControlled() {
            mouseClick(toggle)
            compare(toggle.told, [true])
            compare(toggle.value, false, "keeps showing the caller's value")
            toggle.value = true
            mouseClick(toggle)
            compare(toggle.told, [true, false])
            compare(toggle.value, true)
            toggle.value = false
        }

        function test_segmentedReportsEveryTapAlsoTheSelectedOne() {
            const itemWidth = (segmented.width - 6) / 3
            mouseClick(segmented, 3 + itemWidth * 1.5, 20) // the selected one
            mouseClick(segmented, 3 + itemWidth * 1.5, 20)
            mouseClick(segmented, 3 + itemWidth * 0.5, 20)
            compare(segmented.told, ["multi", "multi", "single"])
            compare(segmented.value, "multi", "the caller decides")
        }

        function test_textFieldTellsAcceptedEdits() {
            field.validator = digits
            field.maxLength = 3
            field.input.forceActiveFocus()
            keyClick(Qt.Key_1)
            keyClick(Qt.Key_A) // filtered out
            keyClick(Qt.Key_2)
            keyClick(Qt.Key_3)
            keyClick(Qt.Key_4) // over the limit
            compare(field.text, "123")
            compare(field.told, ["1", "12", "123"])
            field.text = "9" // the caller's own change is not an edit
            compare(field.told.length, 3)
        }

        function test_obscureShowsBullets() {
            field.obscure = true
            field.text = "5802"
            compare(field.input.displayText, "••••")
            field.obscure = false
            compare(field.input.displayText, "5802")
        }

        RegularExpressionValidator {
            id: digits
            regularExpression: /[0-9]*/
        }
    }
}
