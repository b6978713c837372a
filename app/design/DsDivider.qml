import QtQuick
import Quizmoor

// DsDivider: a 1-pixel line in Ds.border. Horizontal by default; vertical: true for a
// vertical line (set its height).
Rectangle {
    property bool vertical: false
    implicitWidth: vertical ? 1 : 0
    implicitHeight: vertical ? 0 : 1
    color: Ds.border
}
