import QtQuick
import Quizmoor

// The screen saver tab: one card in the centre column (at most 720 wide) with the on
// switch, the wait and interval choices (usable while the saver is off), the picture
// section and a note.
CenterColumn {
    id: tab
    required property SaverLogic saver
    maxWidth: 720

    PanelCard {
        objectName: "saverCard"
        icon: "slideshow"
        title: "屏保设置"
        description: "主页空闲一段时间后自动进入全屏图片轮播屏保"

        SettingRow {
            width: parent.width
            icon: "power_settings_new"
            tone: "accent"
            title: "启用屏保"
            description: "开启后，客户端主页空闲时自动播放"
            DsToggle {
                objectName: "saverToggle"
                value: tab.saver ? tab.saver.isScreenOpen : false
                semanticLabel: "启用屏保"
                onChanged: value => tab.saver.toggleScreen(value)
            }
        }
        SettingRow {
            width: parent.width
            icon: "hourglass_empty"
            tone: "brand"
            title: "等待时间"
            description: "主页空闲多久后进入屏保"
            stacked: true
            DsSegmented {
                objectName: "backTimeChoice"
                items: tab.saver ? tab.saver.screenBackTimeChoices : []
                value: tab.saver ? tab.saver.screenBackTime : 0
                onChanged: value => tab.saver.updateScreenBackTime(value)
            }
        }
        SettingRow {
            width: parent.width
            icon: "av_timer"
            tone: "success"
            title: "轮播间隔"
            description: "屏保图片切换的时间间隔"
            stacked: true
            DsSegmented {
                objectName: "switchTimeChoice"
                items: tab.saver ? tab.saver.screenSwitchTimeChoices : []
                value: tab.saver ? tab.saver.screenSwitchTime : 0
                onChanged: value => tab.saver.updateScreenSwitchTime(value)
            }
        }
        SaverImagesCard {
            width: parent.width
            paths: tab.saver ? tab.saver.saverImages : []
            onUpload: tab.saver.pickScreenSaverImages()
            onRemove: path => tab.saver.deleteScreenSaverImage(path)
        }
        Item { width: 1; height: 8 } // 20 above the note in all
        DsHintBar {
            width: parent.width
            tone: "neutral"
            icon: "info_outline"
            text: "屏保仅轮播上方上传的图片；进入屏保后，触摸屏幕任意位置即可退出"
        }
    }
}
