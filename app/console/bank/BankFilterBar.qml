import QtQuick
import Quizmoor

// Search and filters above the question list: the search field (content, options and
// explanation; results while typing, the on-screen keyboard where there is no
// hardware one), the type, "从未出现", "无解析", "答案有问题", "正确率低于 …" and, while any
// is set, "清除筛选" (with the count of what was found, when the toolbar that shows it is
// out of sight). The field and the filters wrap at narrow widths; every target is at
// least 42 high.
//   bank: BankLogic          showCount: the count beside "清除筛选"
DsCard {
    id: bar
    required property BankLogic bank
    property bool showCount: false

    radius: 18
    insets: 0

    Item {
        id: inner
        readonly property real innerWidth: bar.width - 40
        implicitWidth: 820
        implicitHeight: 16 + search.height + 12 + filters.height + 16

        DsTextField {
            id: search
            objectName: "searchField"
            x: 20
            y: 16
            width: inner.innerWidth
            height: 46
            prefixIcon: "search"
            hint: "搜索题干、选项或解析"
            text: bar.bank ? bar.bank.searchText : ""
            onChanged: text => bar.bank.searchText = text
            input.rightPadding: clear.visible ? clear.width + 4 : 0

            DsSpinner {
                objectName: "searchSpinner"
                anchors.right: clear.visible ? clear.left : parent.right
                anchors.rightMargin: clear.visible ? 4 : 14
                anchors.verticalCenter: parent.verticalCenter
                visible: bar.bank && bar.bank.searching
                size: 16
                stroke: 2
            }
            DsIconButton {
                id: clear
                objectName: "searchClear"
                anchors.right: parent.right
                anchors.rightMargin: 2
                anchors.verticalCenter: parent.verticalCenter
                visible: search.text.length > 0
                icon: "close"
                size: 42
                tooltip: "清除搜索"
                onTap: bar.bank.searchText = ""
            }
        }

        WrapRow {
            id: filters
            objectName: "filterRow"
            x: 20
            y: search.y + search.height + 12
            width: inner.innerWidth
            height: implicitHeight
            hSpacing: 10
            vSpacing: 8
            DsSegmented {
                objectName: "kindFilter"
                items: [{ "label": "全部", "value": -1 }, { "label": "单选", "value": 0 },
                        { "label": "多选", "value": 1 }, { "label": "判断", "value": 2 }]
                value: bar.bank ? bar.bank.filterKind : -1
                onChanged: value => bar.bank.filterKind = value
            }
            FilterChip {
                objectName: "neverShownFilter"
                label: "从未出现"
                on: bar.bank ? bar.bank.filterNeverShown : false
                onToggled: bar.bank.filterNeverShown = !on
            }
            FilterChip {
                objectName: "noExplanationFilter"
                label: "无解析"
                on: bar.bank ? bar.bank.filterNoExplanation : false
                onToggled: bar.bank.filterNoExplanation = !on
            }
            FilterChip {
                objectName: "answerProblemFilter"
                label: "答案有问题"
                on: bar.bank ? bar.bank.filterAnswerProblem : false
                onToggled: bar.bank.filterAnswerProblem = !on
            }
            Row {
                spacing: 8
                DsText {
                    height: 42
                    verticalAlignment: Text.AlignVCenter
                    text: "正确率低于"
                    textStyle: "caption"
                    color: Ds.inkSecondary
                }
                DsSegmented {
                    objectName: "correctBelowFilter"
                    items: [{ "label": "不限", "value": 0 }, { "label": "30%", "value": 30 },
                            { "label": "50%", "value": 50 }, { "label": "70%", "value": 70 }]
                    value: bar.bank ? bar.bank.filterCorrectBelow : 0
                    onChanged: value => bar.bank.filterCorrectBelow = value
                }
            }
            Row {
                visible: bar.bank && bar.bank.filtering
                height: 42
                spacing: 10
                // The toolbar's count, for when the toolbar has scrolled away.
                DsBadge {
                    objectName: "filterCount"
                    visible: bar.showCount
                    anchors.verticalCenter: parent.verticalCenter
                    label: bar.bank ? bar.bank.countText : ""
                    tone: "brand"
                    dense: false
                }
                DsButton {
                    id: clearAll
                    objectName: "clearFilters"
                    anchors.verticalCenter: parent.verticalCenter
                    label: "清除筛选"
                    icon: "clear_all"
                    variant: DsButtonVariant.secondary
                    size: DsButtonSize.sm
                    onPressed: bar.bank.clearFilters()
                }
            }
        }
    }
}
