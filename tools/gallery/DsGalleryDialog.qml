import QtQuick
import Quizmoor

// Gallery: DsDialog with body and two actions in a row, and a narrow one (actions in a
// column, no close button).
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
}
