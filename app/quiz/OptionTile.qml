import QtQuick
import Quizmoor

// One option of the current question. The look follows `state` ("idle", "selected",
// "correct", "wrong", "dimmed") and, while unlocked, the hover and press of the pointer.
//   signal tapped()   a completed tap on an unlocked tile
Item {
    id: tile
    property string letter
    property string text
    property string optionState: "idle"
    signal tapped()

    // Larger text makes the whole tile larger: chip, letter, text, mark and insets.
    readonly property real sizeScale: Ds.visitorScale
    readonly property real inset: 16 * sizeScale
    readonly property bool locked: optionState === "correct" || optionState === "wrong" || optionState === "dimmed"
    readonly property bool hovered: !locked && tap.hovered
    readonly property bool pressed: !locked && tap.pressed
    readonly property bool strong: optionState === "selected" || optionState === "correct" || optionState === "wrong"

    // Background, border (colour and width), letter chip, letter and text colours.
    readonly property var look: {
        switch (optionState) {
        case "correct":
            return { "bg": Ds.tone("success").soft, "border": Ds.tone("success").fg, "borderWidth": 1.5,
                     "chip": Ds.tone("success").fg, "letter": "#FFFFFF", "text": Ds.ink }
        case "wrong":
            return { "bg": Ds.tone("danger").soft, "border": Ds.tone("danger").fg, "borderWidth": 1.5,
                     "chip": Ds.tone("danger").fg, "letter": "#FFFFFF", "text": Ds.ink }
        case "dimmed":
            return { "bg": Ds.fieldFill, "border": Ds.border, "borderWidth": 1,
                     "chip": Ds.fill, "letter": Ds.inkFaint, "text": Ds.inkFaint }
        }
        if (pressed)
            return { "bg": Ds.brandSoft, "border": Ds.brand, "borderWidth": 1.5,
                     "chip": Ds.brand, "letter": "#FFFFFF", "text": Ds.ink }
        if (optionState === "selected")
            return { "bg": Ds.brandSoft, "border": Ds.brand, "borderWidth": 1.5,
                     "chip": Ds.brand, "letter": "#FFFFFF", "text": Ds.ink }
        if (hovered)
            return { "bg": Qt.rgba(0xED / 255, 0xF2 / 255, 0xFE / 255, 0.55), "border": Ds.brandSoftBorder,
                     "borderWidth": 1, "chip": Ds.brandSoft, "letter": Ds.brand, "text": Ds.ink }
        return { "bg": Ds.surface, "border": Ds.borderStrong, "borderWidth": 1,
                 "chip": Ds.fill, "letter": Ds.inkSecondary, "text": Ds.ink }
    }

    implicitHeight: Math.max(chip.height, optionText.implicitHeight) + 2 * inset
    Accessible.role: Accessible.Button
    Accessible.name: letter + " " + text

    Item {
        id: body
        width: parent.width
        height: parent.height
        // Lifts by 2 % of its height under the mouse, shrinks a little while pressed.
        y: tile.hovered && !tile.pressed ? -0.02 * height : 0
        scale: tile.pressed ? 0.975 : 1
        Behavior on y { NumberAnimation { duration: 170; easing.type: Easing.BezierSpline; easing.bezierCurve: Ds.easeOut } }
        Behavior on scale { NumberAnimation { duration: 80 } }

        DsElevation {
            anchors.fill: parent
            radius: 14
            shadows: [{ "color": "#242E64F0", "dx": 0, "dy": 4, "blur": 14 }]
            visible: tile.optionState === "selected"
        }
        DsElevation {
            anchors.fill: parent
            radius: 14
            shadows: [{ "color": "#14101828", "dx": 0, "dy": 4, "blur": 12 }]
            visible: tile.hovered && tile.optionState !== "selected"
        }
        Rectangle {
            anchors.fill: parent
            radius: 14
            color: tile.look.bg
            border.color: tile.look.border
            border.width: tile.look.borderWidth
            Behavior on color { ColorAnimation { duration: 100 } }
            Behavior on border.color { ColorAnimation { duration: 100 } }
            Behavior on border.width { NumberAnimation { duration: 100 } }
        }

        Rectangle {
            id: chip
            x: tile.inset
            anchors.verticalCenter: parent.verticalCenter
            width: 32 * tile.sizeScale
            height: width
            radius: 8
            color: tile.look.chip
            Behavior on color { ColorAnimation { duration: 100 } }
            DsText {
                anchors.centerIn: parent
                text: tile.letter
                textStyle: "bodyStrong"
                font.pixelSize: Math.round(14 * tile.sizeScale)
                font.weight: Font.Bold
                lineHeight: 16 * tile.sizeScale
                color: tile.look.letter
                Behavior on color { ColorAnimation { duration: 100 } }
            }
        }
        DsText {
            id: optionText
            anchors.left: chip.right
            anchors.leftMargin: tile.inset
            anchors.right: mark.visible ? mark.left : parent.right
            anchors.rightMargin: mark.visible ? 12 : tile.inset
            anchors.verticalCenter: parent.verticalCenter
            text: tile.text
            textStyle: "body"
            font.pixelSize: Math.round(15.5 * tile.sizeScale)
            font.weight: tile.strong ? 600 : 400
            lineHeight: 24 * tile.sizeScale
            color: tile.look.text
            Behavior on color { ColorAnimation { duration: 100 } }
            wrapMode: Text.Wrap
        }
        DsIcon {
            id: mark
            anchors.right: parent.right
            anchors.rightMargin: tile.inset
            anchors.verticalCenter: parent.verticalCenter
            visible: tile.optionState === "correct" || tile.optionState === "wrong"
            name: tile.optionState === "correct" ? "check" : "close"
            size: 20 * tile.sizeScale
            color: tile.optionState === "correct" ? Ds.tone("success").fg : Ds.tone("danger").fg
        }
    }

    DsTap {
        id: tap
        anchors.fill: parent
        enabled: !tile.locked
        semanticLabel: tile.letter
        onTap: tile.tapped()
    }
}
