import QtQuick
import Quizmoor
import QtQuick.Layouts

// DsButton: the standard button.
//   label: string
//   variant: DsButtonVariant.primary | secondary | danger | dangerGhost
//   size: DsButtonSize.sm | md | lg            (heights 36 / 44 / 52)
//   icon, trailingIcon: Material Icons names before / after the label ("" for none)
//   expand: fill the available width (sets Layout.fillWidth; outside a layout set width)
//   shimmer: run the light stripe over the enabled button
//   sizeScale: height, label, icons and insets times this (visitor screens: Ds.visitorScale)
//   enabled: false shows the disabled look (no shadow, overlay, scale or shimmer) and
//            runs nothing (the "no action" case)
//   signal pressed()            a completed tap (DsTap rules)
//   hovered, down (read-only)   the view state
//   previewState: "" | "hovered" | "pressed" forces a look (gallery and previews only)
Item {
    id: root
    property string label
    property string variant: "primary"
    property string size: "md"
    property string icon
    property string trailingIcon
    property bool expand: false
    property bool shimmer: false
    property real sizeScale: 1
    property string previewState: ""
    signal pressed()

    readonly property bool hovered: enabled && (previewState === "hovered" || tap.hovered)
    readonly property bool down: enabled && (previewState === "pressed" || pressedLook)
    // The press look; the mouse leaving the button clears it at once.
    property bool pressedLook: false

    readonly property var baseMetrics: ({
        "sm": { "height": 36, "text": 13, "icon": 16, "inset": 14 },
        "md": { "height": 44, "text": 14, "icon": 18, "inset": 20 },
        "lg": { "height": 52, "text": 15.5, "icon": 19, "inset": 20 }
    })[size] || ({ "height": 44, "text": 14, "icon": 18, "inset": 20 })
    readonly property var metrics: ({
        "height": baseMetrics.height * sizeScale, "text": baseMetrics.text * sizeScale,
        "icon": baseMetrics.icon * sizeScale, "inset": baseMetrics.inset * sizeScale
    })

    readonly property var colors: {
        if (!enabled)
            return { "bg": Ds.fill, "border": Ds.fill, "fg": Ds.inkFaint }
        switch (variant) {
        case "secondary":
            return { "bg": hovered ? Ds.fill : Ds.surface, "border": hovered ? Ds.borderStrong : Ds.border, "fg": Ds.ink }
        case "danger":
            return { "bg": hovered ? Ds.dangerHover : Ds.danger, "border": hovered ? Ds.dangerHover : Ds.danger, "fg": "#FFFFFF" }
        case "dangerGhost":
            return { "bg": hovered ? Ds.dangerSoftHover : Ds.dangerSoft,
                     "border": hovered ? Ds.dangerSoftBorder : Ds.dangerSoft, "fg": Ds.danger }
        default:
            return { "bg": hovered ? Ds.brandHover : Ds.brand, "border": hovered ? Ds.brandHover : Ds.brand, "fg": "#FFFFFF" }
        }
    }
    readonly property bool lifted: enabled && variant === "primary"

    implicitHeight: metrics.height
    readonly property real iconsWidth: (icon ? metrics.icon + 8 : 0) + (trailingIcon ? metrics.icon + 8 : 0)
    implicitWidth: labelText.implicitWidth + iconsWidth + 2 * metrics.inset
    Layout.fillWidth: expand

    Item {
        id: body
        anchors.fill: parent
        scale: root.down ? 0.97 : 1
        Behavior on scale { NumberAnimation { duration: 90; easing.type: Easing.Linear } }

        DsElevation {
            anchors.fill: parent
            radius: 10
            shadows: DsShadow.primary(false)
            opacity: root.lifted && !root.hovered ? 1 : 0
            visible: opacity > 0
            Behavior on opacity { NumberAnimation { duration: 160; easing.type: Easing.BezierSpline; easing.bezierCurve: Ds.easeOut } }
        }
        DsElevation {
            anchors.fill: parent
            radius: 10
            shadows: DsShadow.primary(true)
            opacity: root.lifted && root.hovered ? 1 : 0
            visible: opacity > 0
            Behavior on opacity { NumberAnimation { duration: 160; easing.type: Easing.BezierSpline; easing.bezierCurve: Ds.easeOut } }
        }
        Rectangle {
            anchors.fill: parent
            radius: 10
            color: root.colors.bg
            border.width: 1
            border.color: root.colors.border
            Behavior on color { ColorAnimation { duration: 160; easing.type: Easing.BezierSpline; easing.bezierCurve: Ds.easeOut } }
            Behavior on border.color { ColorAnimation { duration: 160; easing.type: Easing.BezierSpline; easing.bezierCurve: Ds.easeOut } }
        }
        // Loaded by name and after the window's first frame: the stripe's drawing module
        // stays out of start-up.
        Loader {
            anchors.fill: parent
            active: root.shimmer && root.enabled && FirstFrame.shown
            source: "ShimmerStripe.qml"
        }
        Row {
            id: content
            anchors.centerIn: parent
            spacing: 8
            DsIcon {
                anchors.verticalCenter: parent.verticalCenter
                name: root.icon
                size: root.metrics.icon
                color: root.colors.fg
            }
            DsText {
                id: labelText
                anchors.verticalCenter: parent.verticalCenter
                // Long labels end in an ellipsis instead of spilling out of a narrow button.
                width: Math.min(implicitWidth, Math.max(0, root.width - 2 * root.metrics.inset - root.iconsWidth))
                text: root.label
                textStyle: "bodyStrong"
                font.pixelSize: Math.round(root.metrics.text)
                font.weight: 600
                lineHeight: root.metrics.text * 1.1
                color: root.colors.fg
                elide: Text.ElideRight
                maximumLineCount: 1
            }
            DsIcon {
                anchors.verticalCenter: parent.verticalCenter
                name: root.trailingIcon
                size: root.metrics.icon
                color: root.colors.fg
            }
        }
        Rectangle {
            anchors.fill: parent
            radius: 10
            color: "#000000"
            opacity: 0.06
            visible: root.down
        }
    }

    DsTap {
        id: tap
        anchors.fill: parent
        semanticLabel: root.label
        onTap: root.pressed()
        onPressedChanged: root.pressedLook = pressed
        onHoveredChanged: if (!hovered) root.pressedLook = false
    }
}
