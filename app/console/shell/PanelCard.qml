import QtQuick
import Quizmoor

// A console card that starts with a PanelHeader: a DsCard (insets 0, radius 24) with the
// header across its top and the content (this item's children, `spacing` apart; give
// them width: parent.width) 24 inside the card on every side.
//   icon, title, description, spacing
Item {
    id: card
    property string icon
    property string title
    property string description
    property real spacing: 12
    default property alias body: body.data

    implicitWidth: 440
    implicitHeight: surface.implicitHeight

    DsCard {
        id: surface
        width: parent.width
        height: parent.height
        insets: 0
        radius: 24

        Column {
            width: parent.width
            PanelHeader {
                width: parent.width
                icon: card.icon
                title: card.title
                description: card.description
            }
            Column {
                id: body
                x: 24
                width: parent.width - 48
                topPadding: 24
                bottomPadding: 24
                spacing: card.spacing
            }
        }
    }
}
