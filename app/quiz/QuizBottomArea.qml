import QtQuick
import QtQuick.Layouts
import Quizmoor

// Under the options: the hint and the button that submits or moves on. Side by side
// from an inner width of 520, stacked below that.
Item {
    id: area
    property QuizLogic logic

    readonly property bool answered: logic ? logic.isAnswered : false
    readonly property bool last: logic ? logic.isLastQuestion : false
    readonly property bool multiple: logic ? logic.multipleChoice : false
    readonly property string hint: answered ? "" : multiple ? "多选题 · 可多选后提交" : "点击选项即完成作答"
    readonly property bool hasButton: answered || multiple
    readonly property real sizeScale: Ds.visitorScale
    readonly property bool wide: width >= 520 * sizeScale

    implicitHeight: wide ? Math.max(hintText.visible ? hintText.implicitHeight : 0, hasButton ? 52 * sizeScale : 0)
                         : layout.implicitHeight

    GridLayout {
        id: layout
        anchors.fill: parent
        columns: area.wide ? 2 : 1
        rowSpacing: 12
        columnSpacing: 16

        DsText {
            id: hintText
            objectName: "bottomHint"
            visible: area.hint.length > 0
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignVCenter
            text: area.hint
            textStyle: "caption"
            sizeScale: area.sizeScale
            wrapMode: Text.Wrap
        }
        Item {
            visible: area.wide && !hintText.visible && area.hasButton
            Layout.fillWidth: true
        }
        DsButton {
            objectName: "primaryAction"
            visible: area.hasButton
            Layout.alignment: Qt.AlignRight | Qt.AlignVCenter
            Layout.preferredWidth: area.wide ? (area.answered ? 220 : 180) * area.sizeScale : -1
            Layout.fillWidth: !area.wide
            variant: DsButtonVariant.primary
            size: DsButtonSize.lg
            sizeScale: area.sizeScale
            label: !area.answered ? "提交答案" : area.last ? "查看成绩" : "下一题"
            trailingIcon: !area.answered ? "" : area.last ? "flag" : "arrow_forward"
            enabled: area.answered || (area.logic && area.logic.selectedOptions.length > 0)
            onPressed: area.answered ? area.logic.nextQuestion() : area.logic.checkAnswer()
        }
    }
}
