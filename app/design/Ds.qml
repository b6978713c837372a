pragma Singleton
import QtQuick
import Quizmoor

// Design tokens (read-only): palette, tones, type scale, radii and motion curves.
//   Colours: Ds.brand, Ds.ink, Ds.border, ... (charts: Ds.chartPrimary, ...)      Tones: Ds.tone("success").fg / .soft / .border
//   Type scale: Ds.type.title.size / .weight / .letterSpacing / .lineHeight / .color / .family
//     (DsText { textStyle: "title" } applies a style)
//   Visitor screens' text size: Ds.visitorScale (1 标准, 1.25 大, 1.5 特大), see below
//   Radii: Ds.radiusXs 6, radiusSm 8, radiusMd 10, radiusPill 14, radiusLg 18, radiusXl 24
//   Curves for Easing.BezierSpline: Ds.easeOut, Ds.easeInOut; Ds.easeOutCubic(t) as a function.
QtObject {
    // Palette.
    readonly property color brand: "#2E64F0"
    readonly property color brandHover: "#1F55E0"
    readonly property color brandSoft: "#EDF2FE"
    readonly property color brandSoftBorder: "#C9D8FC"
    readonly property color ink: "#16191F"
    readonly property color inkSecondary: "#5A6272"
    readonly property color inkMuted: "#8A93A5"
    readonly property color inkFaint: "#B4BBC7"
    readonly property color border: "#EBEDF1"
    readonly property color borderStrong: "#DDE1E8"
    readonly property color fill: "#F1F3F6"
    readonly property color fieldFill: "#F8F9FB"
    readonly property color page: "#F6F7F9"
    readonly property color tooltip: "#1C2029"
    readonly property color danger: "#DC3545"
    readonly property color dangerHover: "#C62B3A"
    readonly property color dangerSoft: "#FDEEEF"
    readonly property color dangerSoftHover: "#FBE3E5"
    readonly property color dangerSoftBorder: "#F7CED2"
    readonly property color surface: "#FFFFFF"
    readonly property color selection: "#332E64F0"
    readonly property color scrollThumb: Qt.rgba(0xB4 / 255, 0xBB / 255, 0xC7 / 255, 0.55)

    // Charts (DsBarChart, DsHeatMap): the main series, the one stacked on it, a line over
    // them, and the heat map's ramp from its least to its most (an empty cell is Ds.fill).
    readonly property color chartPrimary: brand
    readonly property color chartSecondary: brandSoftBorder
    readonly property color chartLine: "#12A150"
    readonly property color heatLow: "#DCE6FD"
    readonly property color heatHigh: "#1F4FD1"

    // Tones (DsBadgeTone): foreground, soft background, soft border.
    readonly property var tones: ({
        "neutral": { "fg": "#5A6272", "soft": "#F1F3F6", "border": "#EBEDF1" },
        "brand":   { "fg": "#2E64F0", "soft": "#EDF2FE", "border": "#C9D8FC" },
        "success": { "fg": "#12A150", "soft": "#E9F8F0", "border": "#BFE9D1" },
        "warning": { "fg": "#E08700", "soft": "#FFF6E8", "border": "#FBE0B8" },
        "danger":  { "fg": "#DC3545", "soft": "#FDEEEF", "border": "#F7CED2" },
        "accent":  { "fg": "#7C5CE0", "soft": "#F1EEFC", "border": "#DACFF7" }
    })
    function tone(name) {
        return tones[name] || tones.neutral
    }
    // A colour (value or "#RRGGBB" text) at the given opacity.
    function alpha(c, a) {
        const k = Qt.lighter(c, 1)
        return Qt.rgba(k.r, k.g, k.b, a)
    }

    // Type scale. Sizes in pixels (DsText rounds them: Qt sizes fonts in whole pixels);
    // lineHeight is a multiple of the size.
    readonly property string fontFamily: "Microsoft YaHei UI"
    readonly property string monoFamily: "Consolas"
    readonly property var type: ({
        "display":    { "size": 40,   "weight": 700, "letterSpacing": -0.8, "lineHeight": 1.15, "color": ink, "family": fontFamily },
        "figure":     { "size": 30,   "weight": 700, "letterSpacing": -0.6, "lineHeight": 1.1,  "color": ink, "family": fontFamily },
        "headline":   { "size": 28,   "weight": 700, "letterSpacing": -0.4, "lineHeight": 1.25, "color": ink, "family": fontFamily },
        "titleLarge": { "size": 22,   "weight": 700, "letterSpacing": -0.2, "lineHeight": 1.3,  "color": ink, "family": fontFamily },
        "title":      { "size": 17,   "weight": 600, "letterSpacing": 0,    "lineHeight": 1.4,  "color": ink, "family": fontFamily },
        "subtitle":   { "size": 15,   "weight": 600, "letterSpacing": 0,    "lineHeight": 1.4,  "color": ink, "family": fontFamily },
        "bodyStrong": { "size": 14,   "weight": 600, "letterSpacing": 0,    "lineHeight": 1.6,  "color": ink, "family": fontFamily },
        "body":       { "size": 14,   "weight": 400, "letterSpacing": 0,    "lineHeight": 1.6,  "color": inkSecondary, "family": fontFamily },
        "label":      { "size": 12,   "weight": 600, "letterSpacing": 0.2,  "lineHeight": 1.4,  "color": inkSecondary, "family": fontFamily },
        "caption":    { "size": 12.5, "weight": 400, "letterSpacing": 0,    "lineHeight": 1.55, "color": inkMuted, "family": fontFamily },
        // Clocks and timers: inherits its colour (DsText keeps ink unless told).
        "monoFigure": { "size": 16,   "weight": 600, "letterSpacing": 0.5,  "lineHeight": 1.2,  "color": ink, "family": monoFamily }
    })

    // The text size of the visitor screens (home, quiz, result), chosen in the console:
    // their type, option tiles and buttons are drawn at this multiple of the sizes above
    // (DsText, DsButton and DsBadge take it as `sizeScale`; a size a screen sets itself is
    // multiplied by it). 1 is the screens as designed; the console always draws at 1.
    readonly property var visitorScales: [1, 1.25, 1.5]   // 标准, 大, 特大
    readonly property real visitorScale: visitorScales[VisitorTextSize.level] ?? 1

    // Where a line of a fixed height puts its baseline: the extra (or missing) height is
    // shared above and below the glyphs in the ratio of the font's ascent to its descent.
    // Returns how far to move the text down from the toolkit's placement (baseline at the
    // font's ascent), for a line of `lineHeight` pixels.
    readonly property FontMetrics uiMetrics: FontMetrics { font.family: "Microsoft YaHei UI"; font.pixelSize: 100 }
    readonly property FontMetrics monoMetrics: FontMetrics { font.family: "Consolas"; font.pixelSize: 100 }
    function leadingShift(family, pixelSize, lineHeight) {
        const m = family === monoFamily ? monoMetrics : uiMetrics
        const ascent = m.ascent / 100 * pixelSize
        const natural = (m.ascent + m.descent) / 100 * pixelSize
        return natural > 0 ? ascent * (lineHeight / natural - 1) : 0
    }
    // The toolkit gives the last line of fixed-height text its natural height when that is
    // taller; this is how much to take off so that n lines are n * lineHeight high.
    function lastLineExcess(family, pixelSize, lineHeight) {
        const m = family === monoFamily ? monoMetrics : uiMetrics
        const natural = (m.ascent + m.descent) / 100 * pixelSize
        return Math.max(0, natural - lineHeight)
    }

    // Corner radii.
    readonly property real radiusXs: 6     // badges, progress bar
    readonly property real radiusSm: 8     // icon buttons, segment items, small tiles, tooltips
    readonly property real radiusMd: 10    // buttons, text fields, segmented track, tiles, snackbars
    readonly property real radiusPill: 14  // toggle track
    readonly property real radiusLg: 18    // content cards, stat cards, empty state
    readonly property real radiusXl: 24    // dialogs, large cards

    // Motion curves (cubic Béziers for Easing.BezierSpline).
    readonly property var easeOut: [0.0, 0.0, 0.58, 1.0, 1.0, 1.0]
    readonly property var easeInOut: [0.42, 0.0, 0.58, 1.0, 1.0, 1.0]
    function easeOutCubic(t) {
        const u = 1 - t
        return 1 - u * u * u
    }
}
