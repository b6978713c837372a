import QtQuick
import Quizmoor

// The start-up card: start with the system, whose description follows the switch, and
// a note on where the entry is written.
PanelCard {
    id: card
    required property RulesLogic rules
    readonly property bool on: rules ? rules.isStartOnBoot : true

    objectName: "startupCard"
    icon: "rocket_launch"
    title: "启动设置"
    description: "控制设备开机后是否自动进入答题系统"
    spacing: 16

    SettingRow {
        width: parent.width
        icon: "power_settings_new"
        tone: "success"
        title: "开机自动启动"
        description: card.on ? "设备开机后自动拉起本系统（默认开启）" : "开机后不自动启动，需手动打开"
        DsToggle {
            objectName: "auto_start_toggle"
            value: card.on
            semanticLabel: "开机自动启动"
            onChanged: value => card.rules.toggleStartOnBoot(value)
        }
    }
    DsHintBar {
        width: parent.width
        tone: "success"
        icon: "verified"
        text: card.rules ? card.rules.startupHint : ""
    }
}
