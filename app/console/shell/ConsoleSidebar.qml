import QtQuick
import Quizmoor

// The console's navigation column on its near-black background: logo, name and version,
// the six tab entries (scrolling when short of room) and a footer line. Used as the fixed
// sidebar (228 wide) and inside the drawer (280 wide).
//   currentTab, version, reporting (the footer says the counts are reported); signal chosen(int index)
Rectangle {
    id: sidebar
    property int currentTab: 0
    property string version
    // The answer counts leave this machine (the bank follows a source that takes reports).
    property bool reporting: false
    signal chosen(int index)

    color: "#14171D"

    Item {
        id: header
        width: parent.width
        height: 80

        Rectangle {
            id: logoTile
            x: 20
            anchors.verticalCenter: parent.verticalCenter
            width: 40
            height: 40
            radius: 10
            color: "#FFFFFF"
            Image {
                anchors.centerIn: parent
                width: 30
                height: 30
                source: Assets.url("assets/images/logo.png")
                sourceSize.width: 60
                sourceSize.height: 60
                fillMode: Image.PreserveAspectFit
                smooth: true
                asynchronous: true
            }
        }
        Column {
            x: logoTile.x + logoTile.width + 12
            width: parent.width - x - 16
            anchors.verticalCenter: parent.verticalCenter
            spacing: 2
            DsText {
                width: parent.width
                text: "Corvane答题"
                textStyle: "subtitle"
                color: "#FFFFFF"
                elide: Text.ElideRight
                maximumLineCount: 1
            }
            DsText {
                objectName: "sidebarVersion"
                width: parent.width
                text: "管理后台 v" + sidebar.version
                textStyle: "caption"
                color: "#8A93A5"
                elide: Text.ElideRight
                maximumLineCount: 1
            }
        }
    }
    Rectangle {
        id: topRule
        y: header.height
        x: 16
        width: parent.width - 32
        height: 1
        color: Qt.rgba(1, 1, 1, 0.08)
    }

    Flickable {
        id: entries
        y: topRule.y + 1 + 12
        width: parent.width
        height: bottomRule.y - y - 12
        contentWidth: width
        contentHeight: column.height
        clip: contentHeight > height
        interactive: contentHeight > height
        boundsBehavior: Flickable.StopAtBounds

        Column {
            id: column
            x: 12
            width: parent.width - 24
            spacing: 4
            Repeater {
                model: ConsoleTabs.entries
                SidebarItem {
                    required property var modelData
                    required property int index
                    objectName: "sidebarItem" + index
                    width: column.width
                    icon: modelData.icon
                    label: modelData.label
                    selected: sidebar.currentTab === index
                    onTap: sidebar.chosen(index)
                }
            }
        }
    }

    Rectangle {
        id: bottomRule
        y: footer.y - 12 - 1
        x: 16
        width: parent.width - 32
        height: 1
        color: Qt.rgba(1, 1, 1, 0.08)
    }
    DsText {
        id: footer
        x: 20
        width: parent.width - 40
        y: parent.height - height - 16
        text: sidebar.reporting ? "作答次数会上报，不含访客信息" : "所有数据仅保存在本机"
        textStyle: "caption"
        font.pixelSize: 12
        color: "#6B7385"
        elide: Text.ElideRight
        maximumLineCount: 1
    }
}
