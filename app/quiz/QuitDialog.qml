import QtQuick
import Quizmoor

// "放弃本次答题？": opened while the run publishes its quit dialog. The countdown keeps
// running behind it; closing it any way but "确定退出" continues the run.
DsDialog {
    id: dialog
    property QuizLogic logic

    readonly property bool wanted: logic ? logic.quitDialogOpen : false

    title: "放弃本次答题？"
    subtitle: "退出后当前答题进度将不会被保存"
    icon: "logout"
    tone: DsBadgeTone.warning
    maxWidth: 420
    showClose: true

    onWantedChanged: wanted ? open() : close()
    Component.onCompleted: if (wanted) open()
    // Closed by its close button (or any other way): the run goes on.
    onClosed: if (logic && logic.quitDialogOpen) logic.continueQuiz()

    Rectangle {
        objectName: "quitSummary"
        implicitHeight: 52
        radius: 12
        color: Ds.fieldFill
        border.width: 1
        border.color: Ds.border

        Row {
            anchors.left: parent.left
            anchors.leftMargin: 16
            anchors.verticalCenter: parent.verticalCenter
            DsText {
                text: "已作答"
                textStyle: "body"
            }
            DsText {
                objectName: "quitAnswered"
                text: dialog.logic ? dialog.logic.currentIndex + 1 : ""
                textStyle: "bodyStrong"
                color: Ds.brand
            }
            DsText {
                text: " / " + (dialog.logic ? dialog.logic.questionCount : 0) + " 题"
                textStyle: "body"
            }
        }
        Row {
            anchors.right: parent.right
            anchors.rightMargin: 16
            anchors.verticalCenter: parent.verticalCenter
            DsText {
                text: "答对"
                textStyle: "body"
            }
            DsText {
                objectName: "quitScore"
                text: dialog.logic ? dialog.logic.score : ""
                textStyle: "bodyStrong"
                color: Ds.tone("success").fg
            }
        }
    }

    actions: [
        DsButton {
            objectName: "continueButton"
            label: "继续答题"
            variant: DsButtonVariant.secondary
            size: DsButtonSize.md
            onPressed: dialog.logic.continueQuiz()
        },
        DsButton {
            objectName: "confirmQuitButton"
            label: "确定退出"
            variant: DsButtonVariant.danger
            size: DsButtonSize.md
            onPressed: dialog.logic.confirmQuit()
        }
    ]
}
