pragma Singleton
import QtQuick

// DsButton sizes: size: DsButtonSize.md (the same as "md"). Heights 36, 44, 52.
QtObject {
    readonly property string sm: "sm"
    readonly property string md: "md"
    readonly property string lg: "lg"
    readonly property var all: [sm, md, lg]
}
