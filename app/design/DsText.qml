import QtQuick
import Quizmoor

// DsText: text in one style of the type scale.
//   textStyle: "display" | "figure" | "headline" | "titleLarge" | "title" | "subtitle"
//              | "bodyStrong" | "body" | "label" | "caption" | "monoFigure"   (default "body")
// Derive a variant by overriding font.pixelSize, font.weight or color; the line height
// follows the size. Qt's font.pixelSize holds whole pixels only (a literal such as 15.5
// does not load): the scale's half sizes (caption 12.5) round to the nearest pixel, and
// a variant between two sizes should bind Math.round(x).
//   sizeScale: the style's size times this (the visitor screens bind Ds.visitorScale);
//              a size set through font.pixelSize replaces it
Text {
    id: root
    property string textStyle: "body"
    property real sizeScale: 1
    readonly property var styleSpec: Ds.type[textStyle] || Ds.type.body

    font.family: styleSpec.family
    font.pixelSize: Math.round(styleSpec.size * sizeScale)
    font.weight: styleSpec.weight
    font.letterSpacing: styleSpec.letterSpacing
    color: styleSpec.color
    lineHeightMode: Text.FixedHeight
    lineHeight: font.pixelSize * styleSpec.lineHeight
    // Share the line's extra height above and below the glyphs, keeping the box n lines high.
    topPadding: lineHeightMode === Text.FixedHeight ? Ds.leadingShift(font.family, font.pixelSize, lineHeight) : 0
    bottomPadding: lineHeightMode === Text.FixedHeight
                   ? -topPadding - Ds.lastLineExcess(font.family, font.pixelSize, lineHeight) : 0
    textFormat: Text.PlainText
}
