import QtQuick
import Quizmoor

// The quiz rules and start-up tab: the quiz configuration card and the start-up card,
// 20 apart in the centre column (at most 720 wide). Every change is saved as it is made.
CenterColumn {
    id: tab
    required property RulesLogic rules
    maxWidth: 720

    Column {
        spacing: 20

        PanelCard {
            objectName: "quizConfigCard"
            width: parent.width
            icon: "settings"
            title: "全局答题配置"
            description: "设置客户端测验的基本逻辑与规则，修改后自动保存"

            SettingRow {
                width: parent.width
                icon: "shuffle"
                tone: "accent"
                title: "随机出题模式"
                description: "打乱题目顺序，防止死记硬背"
                DsToggle {
                    objectName: "randomToggle"
                    value: tab.rules ? tab.rules.isRandom : false
                    semanticLabel: "随机出题模式"
                    onChanged: value => tab.rules.toggleRandom(value)
                }
            }
            SettingRow {
                width: parent.width
                icon: "percent"
                tone: "brand"
                title: "及格阈值"
                description: "测验通过所需的正确率百分比（1-100）"
                NumberField {
                    objectName: "passRateField"
                    controller: tab.rules ? tab.rules.passRateController : null
                    suffix: "%"
                    onEdited: text => tab.rules.updatePassRate(text)
                }
            }
            SettingRow {
                width: parent.width
                icon: "format_list_numbered"
                tone: "success"
                title: "每场测验题数"
                description: "客户端每次抽取的题目总量"
                NumberField {
                    objectName: "numQuestionsField"
                    controller: tab.rules ? tab.rules.numQuestionsController : null
                    suffix: "题"
                    onEdited: text => tab.rules.updateNumQuestions(text)
                }
            }
            SettingRow {
                width: parent.width
                icon: "timer"
                tone: "warning"
                title: "答题时间"
                description: "单场测验的倒计时时长，到时自动交卷（1-180 分钟）"
                NumberField {
                    objectName: "durationField"
                    controller: tab.rules ? tab.rules.quizDurationController : null
                    suffix: "分钟"
                    onEdited: text => tab.rules.updateQuizDuration(text)
                }
            }
            SettingRow {
                width: parent.width
                icon: "touch_app"
                tone: "accent"
                title: "答题中无人操作"
                description: "答题时多久无人触摸即询问“还在吗？”，10 秒无回应返回首页，本次答题记为未完成"
                stacked: true
                DsSegmented {
                    objectName: "quizIdleChoice"
                    items: tab.rules ? tab.rules.quizIdleTimeChoices : []
                    value: tab.rules ? tab.rules.quizIdleTime : 0
                    onChanged: value => tab.rules.updateQuizIdleTime(value)
                }
            }
            SettingRow {
                width: parent.width
                icon: "hourglass_empty"
                tone: "brand"
                title: "成绩页无人操作"
                description: "成绩页面多久无人触摸即询问“还在吗？”，10 秒无回应返回首页"
                stacked: true
                DsSegmented {
                    objectName: "resultIdleChoice"
                    items: tab.rules ? tab.rules.resultIdleTimeChoices : []
                    value: tab.rules ? tab.rules.resultIdleTime : 0
                    onChanged: value => tab.rules.updateResultIdleTime(value)
                }
            }
            Item { width: 1; height: 16 } // 28 above the button in all
            DsButton {
                objectName: "syncButton"
                width: parent.width
                label: "同步配置到客户端"
                icon: "sync"
                variant: "primary"
                size: "lg"
                expand: true
                onPressed: tab.rules.onSyncConfig()
            }
        }

        StartupCard {
            width: parent.width
            rules: tab.rules
        }
    }
}
