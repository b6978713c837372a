import QtQuick
import Quizmoor

// The PIN dialog in front of the console. Its content is built anew at every opening
// (empty entry, fresh state) and dropped when it closes, together with a pending reset.
// A tap outside it, Escape or the close button closes it; a correct PIN emits
// succeeded() and the opener closes it and opens the console. After too many wrong PINs
// the subtitle shows how long the dialog takes no input.
DsDialog {
    id: root
    readonly property PinLoginBody pad: content.item as PinLoginBody

    signal succeeded()

    title: "进入管理后台"
    // After too many wrong PINs in a row: the wait that is left.
    subtitle: pad && pad.entry.locked ? pad.entry.lockMessage : "请输入 6 位数字密码（支持键盘直接输入）"
    icon: "admin_panel_settings"
    tone: "brand"
    actions: []
    maxWidth: 392
    showClose: true
    dismissible: true

    onOpened: if (pad) pad.forceActiveFocus()

    Loader {
        id: content
        active: root.visible
        sourceComponent: PinLoginBody {}
        onLoaded: (item as PinLoginBody).succeeded.connect(root.succeeded)
    }
}
