import QtQuick
import Quizmoor

// Gallery: palette, type scale, radii and shadows.
GalleryPage {
    heading: "Tokens"

    GallerySection {
        title: "Palette"
        Repeater {
            model: ["brand", "brandHover", "brandSoft", "brandSoftBorder", "ink", "inkSecondary", "inkMuted",
                    "inkFaint", "border", "borderStrong", "fill", "fieldFill", "page", "tooltip", "dangerHover",
                    "dangerSoftHover"]
            Column {
                required property string modelData
                spacing: 2
                Rectangle { width: 64; height: 28; radius: 6; color: Ds[parent.modelData]; border.width: 1; border.color: Ds.border }
                DsText { text: parent.modelData; textStyle: "caption"; font.pixelSize: 10 }
            }
        }
    }
    GallerySection {
        title: "Type scale"
        flowSpacing: 18
        Repeater {
            model: ["display", "figure", "headline", "titleLarge", "title", "subtitle", "bodyStrong", "body", "label", "caption", "monoFigure"]
            Rectangle {
                required property string modelData
                color: Ds.brandSoft
                width: sample.width
                height: sample.height
                DsText { id: sample; textStyle: parent.modelData; text: parent.modelData === "monoFigure" ? "12:34" : "答题 " + parent.modelData }
            }
        }
    }
    GallerySection {
        title: "Radii 6 / 8 / 10 / 14 / 18 / 24 with DsShadow.card, DsShadow.primary (rest, hover), DsShadow.dialog"
        flowSpacing: 28
        Repeater {
            model: [6, 8, 10, 14, 18, 24]
            Item {
                required property real modelData
                width: 72; height: 56
                DsElevation { anchors.fill: parent; radius: parent.modelData; shadows: DsShadow.card }
                Rectangle { anchors.fill: parent; radius: parent.modelData; color: Ds.surface; border.width: 1; border.color: Ds.border }
                DsText { anchors.centerIn: parent; text: parent.modelData; textStyle: "caption" }
            }
        }
        Item {
            width: 96; height: 56
            DsElevation { anchors.fill: parent; radius: 10; shadows: DsShadow.primary(false) }
            Rectangle { anchors.fill: parent; radius: 10; color: Ds.brand }
        }
        Item {
            width: 96; height: 56
            DsElevation { anchors.fill: parent; radius: 10; shadows: DsShadow.primary(true) }
            Rectangle { anchors.fill: parent; radius: 10; color: Ds.brand }
        }
        Item {
            width: 200; height: 96
            DsElevation { anchors.fill: parent; radius: 24; shadows: DsShadow.dialog }
            Rectangle { anchors.fill: parent; radius: 24; color: Ds.surface }
        }
    }
}
