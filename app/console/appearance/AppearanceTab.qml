import QtQuick
import Quizmoor

// The appearance tab, over the tab area's full width with the page margin: the current
// background card, the title card, the text size card, the "推荐背景库" header and the
// built-in grid.
CenterColumn {
    id: tab
    required property AppearanceLogic appearance
    property var backgroundNames: []
    maxWidth: Number.MAX_VALUE

    Column {
        BackgroundPreviewCard {
            width: parent.width
            current: tab.appearance ? tab.appearance.currentBG : ""
            onUpload: tab.appearance.pickAndSaveImage()
        }
        Item { width: 1; height: 20 }
        TitleCard {
            width: parent.width
            controller: tab.appearance ? tab.appearance.titleController : null
            onUpdate: tab.appearance.updateTitle()
        }
        Item { width: 1; height: 20 }
        TextSizeCard {
            objectName: "textSizeCard"
            width: parent.width
            choices: tab.appearance ? tab.appearance.textSizeChoices : []
            value: tab.appearance ? tab.appearance.textSize : 0
            onChosen: level => tab.appearance.updateTextSize(level)
        }
        Item { width: 1; height: 28 }
        DsSectionHeader {
            width: parent.width
            icon: "wallpaper"
            title: "推荐背景库"
            subtitle: "点击缩略图即可更换答题页背景"
        }
        Item { width: 1; height: 16 }
        BgGrid {
            objectName: "bgGrid"
            width: parent.width
            names: tab.backgroundNames
            current: tab.appearance ? tab.appearance.currentBG : ""
            onChosen: name => tab.appearance.updateBackground(name)
        }
    }
}
