pragma Singleton
import QtQuick

// DsButton variants: variant: DsButtonVariant.primary (the same as "primary").
QtObject {
    readonly property string primary: "primary"
    readonly property string secondary: "secondary"
    readonly property string danger: "danger"
    readonly property string dangerGhost: "dangerGhost"
    readonly property var all: [primary, secondary, danger, dangerGhost]
}
