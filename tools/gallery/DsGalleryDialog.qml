import QtQuick
import Quizmoor

// Gallery: DsDialog with body and two actions in a row, a narrow one (actions in a column,
// no close button), and a snackbar.
GalleryPage {
    id: page
    heading: "DsDialog"

    DsDialog {
        id: wide
        title: "删除这道题？"
        subtitle: "删除后无法恢复"
        icon: "delete"
        tone: "danger"
        maxWidth: 420
        // Alone (narrow windows) it shows the modal dim; beside the other one it cannot.
        modal: page.width < 900
        x: page.width >= 900 ? 40 : Math.round((page.width - width) / 2)
        DsText {
            text: "题目“以下哪一项是正确的安全操作？”将从题库中永久删除。"
            textStyle: "body"
            wrapMode: Text.Wrap
        }
        actions: [
            DsButton { label: "取消"; variant: "secondary"; size: "md"; expand: true },
            DsButton { label: "删除"; variant: "danger"; size: "md"; expand: true }
        ]
        Component.onCompleted: open()
    }
    DsDialog {
        id: narrow
        visible: page.width >= 900
        title: "发现新版本 1.1.0"
        subtitle: "窄对话框：操作按钮纵向排列"
        icon: "system_update"
        tone: "brand"
        maxWidth: 340
        showClose: false
        modal: false
        x: page.width - width - 40
        actions: [
            DsButton { label: "立即更新"; variant: "primary"; size: "md"; expand: true },
            DsButton { label: "稍后"; variant: "secondary"; size: "md"; expand: true }
        ]
        Component.onCompleted: if (page.width >= 900) open()
    }

    // The snackbar host over the page, showing a bottom notice.
    SnackHost {
        parent: page
        anchors.fill: parent
        Component.onCompleted: Notices.snackRequested({
            "title": "导入完成", "message": "共导入 128 道题，跳过 2 行空白。", "icon": "check_circle",
            "background": Ds.ink, "foreground": "#FFFFFF", "top": false, "margin": 16, "radius": 10,
            "durationMs": 600000 })
    }
}
