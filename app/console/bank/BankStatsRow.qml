import QtQuick
import Quizmoor

// The bank's four statistics: total (highlighted), single, multiple and true/false
// counts. Four per row (20 apart) from 760 wide, two per row (12 apart) below.
//   total, single, multiple, trueFalse
Item {
    id: row
    property int total
    property int single
    property int multiple
    property int trueFalse

    readonly property int perRow: width >= 760 ? 4 : 2
    readonly property real gap: perRow === 4 ? 20 : 12
    readonly property real cardWidth: (width - (perRow - 1) * gap) / perRow

    implicitHeight: grid.height

    Grid {
        id: grid
        width: parent.width
        columns: row.perRow
        spacing: row.gap

        DsStatCard {
            objectName: "statTotal"
            width: row.cardWidth
            icon: "library_books"
            label: "题库总量"
            value: String(row.total)
            tone: "brand"
            highlight: true
            compactBelow: 210
        }
        DsStatCard {
            objectName: "statSingle"
            width: row.cardWidth
            icon: "radio_button_checked"
            label: "单选题"
            value: String(row.single)
            tone: "brand"
            compactBelow: 210
        }
        DsStatCard {
            objectName: "statMultiple"
            width: row.cardWidth
            icon: "checklist"
            label: "多选题"
            value: String(row.multiple)
            tone: "warning"
            compactBelow: 210
        }
        DsStatCard {
            objectName: "statTrueFalse"
            width: row.cardWidth
            icon: "rule"
            label: "判断题"
            value: String(row.trueFalse)
            tone: "accent"
            compactBelow: 210
        }
    }
}
