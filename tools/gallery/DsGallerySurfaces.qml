import QtQuick
import Quizmoor

// Gallery: badges, stat cards, cards, section headers, and hint bars.
GalleryPage {
    heading: "Surfaces"

    GallerySection {
        title: "DsBadge · tones, regular / dense, with icon"
        Repeater {
            model: DsBadgeTone.all
            DsBadge { required property string modelData; label: modelData; tone: modelData }
        }
        Repeater {
            model: DsBadgeTone.all
            DsBadge { required property string modelData; label: "判断题"; tone: modelData; dense: true; icon: "check_circle" }
        }
    }
    GallerySection {
        title: "DsStatCard · regular, highlight, compact (inner 209), regular (inner 210), compact with long texts"
        DsStatCard { width: 280; icon: "quiz"; label: "题库总数"; value: "1,286"; tone: "brand" }
        DsStatCard { width: 280; icon: "emoji_events"; label: "及格线"; value: "60%"; tone: "success"; highlight: true }
        DsStatCard { width: 241; icon: "timer"; label: "答题时长"; value: "30 分钟"; tone: "warning" }
        DsStatCard { width: 242; icon: "list_alt"; label: "每轮题数"; value: "20"; tone: "accent" }
        DsStatCard { width: 200; icon: "help_outline"; label: "一个非常长的说明文字会被截断"; value: "1234567890123"; tone: "danger" }
    }
    GallerySection {
        title: "DsCard (18, insets 20) · DsSectionHeader · DsHintBar tones"
        DsCard {
            width: 380
            insets: 20
            radius: 18
            Column {
                spacing: 12
                width: parent.width
                DsSectionHeader { width: parent.width; icon: "tune"; title: "答题参数"; subtitle: "时长、题量与及格线" }
                DsDivider { width: parent.width }
                Repeater {
                    model: DsBadgeTone.all
                    DsHintBar { required property string modelData; width: parent.width; tone: modelData; icon: "info_outline"; text: modelData + "：修改后立即保存，下一次答题生效。" }
                }
            }
        }
        DsCard {
            width: 300
            height: 160
            insets: 0
            radius: 24
            DsText { anchors.centerIn: parent; text: "radius 24, insets 0"; textStyle: "caption" }
        }
    }
}
