pragma Singleton
import QtQuick

// The semantic tones, in order. Components take a tone as one of these names:
//   tone: DsBadgeTone.success   (the same as tone: "success")
QtObject {
    readonly property string neutral: "neutral"
    readonly property string brand: "brand"
    readonly property string success: "success"
    readonly property string warning: "warning"
    readonly property string danger: "danger"
    readonly property string accent: "accent"
    readonly property var all: [neutral, brand, success, warning, danger, accent]
}
