import QtQuick
import Quizmoor

// The console's About tab: logo and product name, the vendor website, the running
// version and the upgrade card. The console places it in its centre column (at most 660
// wide).
DsCard {
    id: tab
    required property UpgradeFlow flow

    insets: 0
    radius: 24

    Column {
        width: tab.width

        // Header band: the logo in a white circle and, 16 below, the product name.
        Item {
            width: parent.width
            implicitHeight: 30 + logoCircle.height + 16 + productName.height + 26
            Rectangle {
                anchors.fill: parent
                radius: 24
                gradient: Gradient {
                    GradientStop { position: 0.0; color: Ds.brandSoft }
                    GradientStop { position: 1.0; color: Ds.surface }
                }
            }
            Rectangle {
                id: logoCircle
                x: (parent.width - width) / 2
                y: 30
                width: 74
                height: 74
                radius: 37
                color: "#FFFFFF"
                border.width: 1
                border.color: Ds.brandSoftBorder
                Image {
                    anchors.centerIn: parent
                    width: 46
                    height: 46
                    source: Assets.url("assets/images/logo.png")
                    sourceSize: Qt.size(92, 92)
                    fillMode: Image.PreserveAspectFit
                    smooth: true
                }
            }
            DsText {
                id: productName
                x: 24
                y: logoCircle.y + logoCircle.height + 16
                width: parent.width - 48
                horizontalAlignment: Text.AlignHCenter
                text: "Corvane互动答题系统"
                textStyle: "titleLarge"
                wrapMode: Text.Wrap
            }
        }

        Column {
            x: 24
            width: parent.width - 48
            bottomPadding: 24

            AboutRow {
                objectName: "aboutWebsite"
                visible: tab.flow.vendorUrl !== ""
                width: parent.width
                icon: "public"
                title: "官方网站"
                tone: "brand"
                tappable: true
                onTapped: tab.flow.openInBrowser()
                Row {
                    spacing: 4
                    DsText {
                        anchors.verticalCenter: parent.verticalCenter
                        text: tab.flow.vendorHost
                        textStyle: "body"
                        color: Ds.brand
                    }
                    DsIcon {
                        anchors.verticalCenter: parent.verticalCenter
                        name: "open_in_new"
                        size: 16
                        color: Ds.brand
                    }
                }
            }
            DsDivider {
                visible: tab.flow.vendorUrl !== ""
                x: 12
                width: parent.width - 24
            }
            AboutRow {
                objectName: "aboutVersion"
                width: parent.width
                icon: "verified"
                title: "当前版本"
                tone: "accent"
                DsBadge {
                    tone: "brand"
                    label: "Version " + tab.flow.version
                }
            }
            Item {
                width: 1
                height: 20 - 14 // the row's own lower margin is part of the gap
            }
            UpgradeCard {
                objectName: "upgradeCard"
                width: parent.width
                flow: tab.flow
            }
        }
    }
}
