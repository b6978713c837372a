import QtQuick
import Quizmoor

// "还在吗？": opened while the run says the screen was left alone, above anything else on
// the route (the quit dialog, the enlarged picture). It counts down the seconds left
// before home; any touch, key or mouse movement closes it (the page reports activity to
// the run), the button included.
DsDialog {
    id: dialog
    property QuizLogic logic

    readonly property bool wanted: logic ? logic.idlePromptOpen : false
    readonly property int seconds: logic ? logic.idlePromptSeconds : 0

    z: 10
    title: "还在吗？"
    subtitle: "长时间没有操作，即将返回首页"
    icon: "hourglass_empty"
    tone: DsBadgeTone.warning
    maxWidth: 400
    showClose: false

    onWantedChanged: wanted ? open() : close()
    Component.onCompleted: if (wanted) open()
    onClosed: if (logic && logic.idlePromptOpen) logic.registerActivity()

    Column {
        objectName: "idleCountdown"
        topPadding: 6
        spacing: 10

        Row {
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 6
            DsText {
                objectName: "idleSeconds"
                anchors.baseline: unit.baseline
                text: dialog.seconds
                textStyle: "figure"
                font.pixelSize: 40
                font.weight: Font.Bold
                color: Ds.tone("warning").fg
            }
            DsText {
                id: unit
                text: "秒后返回首页"
                textStyle: "body"
            }
        }
        DsProgressBar {
            width: parent.width
            value: dialog.seconds / 10
        }
    }

    actions: [
        DsButton {
            objectName: "idleContinueButton"
            label: dialog.logic && dialog.logic.isFinished ? "继续查看" : "继续答题"
            variant: DsButtonVariant.primary
            size: DsButtonSize.md
            onPressed: dialog.logic.registerActivity()
        }
    ]
}
