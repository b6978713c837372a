pragma Singleton
import QtQuick

// Elevation tokens: lists of shadow layers { color, dx, dy, blur } (spread 0) for DsElevation.
//   DsShadow.card, DsShadow.dialog, DsShadow.primary(hover)
QtObject {
    readonly property var card: [
        { "color": "#0A101828", "dx": 0, "dy": 1, "blur": 2 },
        { "color": "#08000000", "dx": 0, "dy": 2, "blur": 8 }
    ]
    readonly property var dialog: [
        { "color": "#29101828", "dx": 0, "dy": 24, "blur": 48 }
    ]
    // Brand at alpha 0.22 and 0.34.
    readonly property var primaryRest: [
        { "color": "#382E64F0", "dx": 0, "dy": 4, "blur": 12 }
    ]
    readonly property var primaryHover: [
        { "color": "#572E64F0", "dx": 0, "dy": 6, "blur": 18 }
    ]
    // Lifts primary buttons and "on" toggles.
    function primary(hover) {
        return hover ? primaryHover : primaryRest
    }
}
