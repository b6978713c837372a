import QtQuick
import Quizmoor

// One titled block of the gallery: a caption and its samples flowing in rows.
Column {
    id: root
    property string title
    default property alias samples: flow.data
    property real flowSpacing: 12
    width: parent ? parent.width : 0
    spacing: 8

    DsText {
        text: root.title
        textStyle: "label"
        color: Ds.inkMuted
    }
    Flow {
        id: flow
        width: root.width
        spacing: root.flowSpacing
    }
}
