import QtQuick
import Quizmoor

// The console's top bar for the current tab. Wide (80 high, from 900 wide): icon tile,
// title and description, the clock, "返回首页" and "退出系统". Compact (64 high): menu
// button, icon tile, title, the clock from 640 wide, and home and power icon buttons.
//   currentTab, wide; signals openDrawer(), backHome(), confirmExit()
Rectangle {
    id: bar
    property int currentTab: 0
    property bool wide: true
    signal openDrawer()
    signal backHome()
    signal confirmExit()

    readonly property var entry: ConsoleTabs.entry(currentTab)
    readonly property bool showClock: wide || width >= 640
    readonly property real inset: wide ? 28 : 12

    implicitHeight: wide ? 80 : 64
    color: Ds.surface

    Rectangle {
        anchors.bottom: parent.bottom
        width: parent.width
        height: 1
        color: Ds.border
    }

    Row {
        id: lead
        x: bar.inset
        height: parent.height
        spacing: bar.wide ? 14 : 10

        DsIconButton {
            objectName: "menuButton"
            visible: !bar.wide
            anchors.verticalCenter: parent.verticalCenter
            icon: "menu"
            tone: DsBadgeTone.neutral
            size: 40
            tooltip: "打开导航"
            onTap: bar.openDrawer()
        }
        Rectangle {
            anchors.verticalCenter: parent.verticalCenter
            width: bar.wide ? 40 : 36
            height: width
            radius: 10
            color: Ds.brandSoft
            visible: bar.entry.icon.length > 0
            DsIcon {
                anchors.centerIn: parent
                name: bar.entry.icon
                size: bar.wide ? 20 : 18
                color: Ds.brand
            }
        }
    }

    Column {
        id: heading
        x: lead.x + lead.width + (bar.wide ? 14 : 10)
        width: Math.max(0, trail.x - 16 - x)
        anchors.verticalCenter: parent.verticalCenter
        spacing: 0
        DsText {
            objectName: "topBarTitle"
            width: parent.width
            text: bar.entry.label
            textStyle: "title"
            elide: Text.ElideRight
            maximumLineCount: 1
        }
        DsText {
            objectName: "topBarDescription"
            width: parent.width
            visible: bar.wide
            text: bar.entry.description
            textStyle: "caption"
            elide: Text.ElideRight
            maximumLineCount: 1
        }
    }

    Row {
        id: trail
        x: bar.width - bar.inset - width
        height: parent.height
        spacing: bar.wide ? 12 : 4

        LiveClock {
            objectName: "liveClock"
            visible: bar.showClock
            anchors.verticalCenter: parent.verticalCenter
        }
        Item {
            visible: bar.showClock && !bar.wide
            width: 4
            height: 1
        }
        DsButton {
            objectName: "homeButton"
            visible: bar.wide
            anchors.verticalCenter: parent.verticalCenter
            label: "返回首页"
            icon: "home"
            variant: DsButtonVariant.secondary
            size: DsButtonSize.md
            onPressed: bar.backHome()
        }
        DsButton {
            objectName: "exitButton"
            visible: bar.wide
            anchors.verticalCenter: parent.verticalCenter
            label: "退出系统"
            icon: "power_settings_new"
            variant: DsButtonVariant.dangerGhost
            size: DsButtonSize.md
            onPressed: bar.confirmExit()
        }
        DsIconButton {
            objectName: "homeIconButton"
            visible: !bar.wide
            anchors.verticalCenter: parent.verticalCenter
            icon: "home"
            tone: DsBadgeTone.neutral
            size: 40
            tooltip: "返回首页"
            onTap: bar.backHome()
        }
        DsIconButton {
            objectName: "exitIconButton"
            visible: !bar.wide
            anchors.verticalCenter: parent.verticalCenter
            icon: "power_settings_new"
            tone: DsBadgeTone.danger
            size: 40
            tooltip: "退出系统"
            onTap: bar.confirmExit()
        }
    }
}
