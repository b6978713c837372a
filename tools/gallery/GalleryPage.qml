import QtQuick
import Quizmoor

// A gallery page: the page background with page padding and a column of sections.
Rectangle {
    id: root
    default property alias sections: column.data
    property string heading
    color: Ds.page

    Column {
        id: column
        x: DsLayout.pagePadding
        y: DsLayout.pagePadding
        width: root.width - 2 * DsLayout.pagePadding
        spacing: 18
        DsText {
            text: root.heading + "  ·  " + DsLayout.width + " × " + DsLayout.height
                  + (DsLayout.isCompact ? "  compact" : "  regular")
            textStyle: "titleLarge"
        }
    }
}
