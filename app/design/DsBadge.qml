import QtQuick
import Quizmoor

// DsBadge: a small tone-coloured label.
//   label, tone: DsBadgeTone.*, icon: Material Icons name ("" for none), dense: bool
//   sizeScale: label, icon and insets times this (visitor screens: Ds.visitorScale)
Rectangle {
    id: root
    property string label
    property string tone: "neutral"
    property string icon
    property bool dense: false
    property real sizeScale: 1

    readonly property var toneColors: Ds.tone(tone)
    readonly property real insetX: (dense ? 8 : 10) * sizeScale
    readonly property real insetY: (dense ? 3 : 5) * sizeScale

    implicitWidth: row.implicitWidth + 2 * insetX
    implicitHeight: row.implicitHeight + 2 * insetY
    radius: 6
    color: toneColors.soft
    border.width: 1
    border.color: toneColors.border

    Row {
        id: row
        anchors.centerIn: parent
        spacing: 5
        DsIcon {
            anchors.verticalCenter: parent.verticalCenter
            name: root.icon
            size: (root.dense ? 12 : 13) * root.sizeScale
            color: root.toneColors.fg
        }
        DsText {
            anchors.verticalCenter: parent.verticalCenter
            text: root.label
            textStyle: "label"
            // 11.5 in whole pixels: kept below the regular 12
            font.pixelSize: Math.round((root.dense ? 11 : 12) * root.sizeScale)
            font.letterSpacing: 0
            font.weight: 600
            lineHeight: font.pixelSize * 1.2
            color: root.toneColors.fg
        }
    }
}
