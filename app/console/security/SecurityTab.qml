import QtQuick
import Quizmoor

// The security tab: the three PIN fields, "保存新密码" and a note, in one card in the
// centre column (at most 720 wide).
CenterColumn {
    id: tab
    required property SecurityLogic security
    maxWidth: 720

    PanelCard {
        objectName: "securityCard"
        icon: "shield"
        title: "安全设置"
        description: "修改进入管理后台的 6 位数字密码"
        spacing: 16

        PwdField {
            objectName: "currentPassword"
            width: parent.width
            label: "当前密码"
            controller: tab.security ? tab.security.currentPasswordField : null
        }
        PwdField {
            objectName: "newPassword"
            width: parent.width
            label: "新密码"
            controller: tab.security ? tab.security.newPasswordField : null
        }
        PwdField {
            objectName: "confirmPassword"
            width: parent.width
            label: "确认新密码"
            controller: tab.security ? tab.security.confirmPasswordField : null
        }
        Item { width: 1; height: 8 } // 24 above the button in all
        DsButton {
            objectName: "savePasswordButton"
            width: parent.width
            label: "保存新密码"
            icon: "lock"
            variant: "primary"
            size: "lg"
            expand: true
            onPressed: tab.security.changePassword()
        }
        DsHintBar {
            width: parent.width
            tone: "neutral"
            icon: "info_outline"
            text: "密码为 6 位数字，修改后立即生效，下次进入后台请使用新密码"
        }
    }
}
