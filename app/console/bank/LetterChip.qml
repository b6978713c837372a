import QtQuick
import Quizmoor

// An answer letter of the editor (46 x 40). Selected: filled in the accent colour with a
// white letter and a soft shadow of the accent; otherwise a strong border with a grey
// letter on white (60 % white at rest). 100 ms linear.
//   letter, selected, tone ("warning" amber, "brand" blue, else violet); signal tap()
Item {
    id: chip
    property string letter
    property bool selected: false
    property string tone: "brand"
    signal tap()

    readonly property color accent: tone === "warning" ? "#E08700" : tone === "brand" ? "#2E64F0" : "#7C5CE0"
    readonly property bool hovered: tapArea.hovered
    readonly property bool down: tapArea.pressed

    implicitWidth: 46
    implicitHeight: 40

    DsElevation {
        anchors.fill: parent
        radius: 10
        shadows: [{ "color": Ds.alpha(chip.accent, 0.28), "dx": 0, "dy": 3, "blur": 10 }]
        opacity: chip.selected ? 1 : 0
        Behavior on opacity { NumberAnimation { duration: 100 } }
    }
    Rectangle {
        anchors.fill: parent
        radius: 10
        color: chip.selected ? chip.accent : chip.hovered || chip.down ? "#FFFFFF" : Qt.rgba(1, 1, 1, 0.6)
        border.width: 1
        border.color: chip.selected ? chip.accent : Ds.borderStrong
        Behavior on color { ColorAnimation { duration: 100 } }
        Behavior on border.color { ColorAnimation { duration: 100 } }
    }
    DsText {
        anchors.centerIn: parent
        text: chip.letter
        textStyle: "bodyStrong"
        color: chip.selected ? "#FFFFFF" : Ds.inkSecondary
        Behavior on color { ColorAnimation { duration: 100 } }
    }
    DsTap {
        id: tapArea
        anchors.fill: parent
        semanticLabel: chip.letter
        onTap: chip.tap()
    }
}
