import QtQuick
import Quizmoor

// Gallery: DsButton in every variant, size and state; icon buttons, toggles, segmented
// choices and text fields.
GalleryPage {
    heading: "Controls"

    GallerySection {
        title: "DsButton · variant × state (md): rest, hovered, pressed, disabled"
        Repeater {
            model: DsButtonVariant.all
            Row {
                required property string modelData
                spacing: 8
                DsButton { label: "确定"; variant: parent.modelData; size: "md" }
                DsButton { label: "悬停"; variant: parent.modelData; size: "md"; previewState: "hovered" }
                DsButton { label: "按下"; variant: parent.modelData; size: "md"; previewState: "pressed" }
                DsButton { label: "禁用"; variant: parent.modelData; size: "md"; enabled: false }
            }
        }
    }
    GallerySection {
        title: "DsButton · sizes sm / md / lg with icons"
        DsButton { label: "导入题库"; size: "sm"; variant: "primary"; icon: "upload_file" }
        DsButton { label: "下一题"; size: "md"; variant: "primary"; trailingIcon: "arrow_forward" }
        DsButton { label: "开始答题"; size: "lg"; variant: "primary"; icon: "play_arrow" }
        DsButton { label: "编辑"; size: "sm"; variant: "secondary"; icon: "edit" }
        DsButton { label: "取消"; size: "md"; variant: "secondary" }
        DsButton { label: "返回首页"; size: "lg"; variant: "secondary"; icon: "home" }
        DsButton { label: "删除"; size: "sm"; variant: "danger"; icon: "delete" }
        DsButton { label: "清空题库"; size: "md"; variant: "dangerGhost"; icon: "delete_sweep" }
        DsButton { label: "禁用"; size: "lg"; variant: "danger"; enabled: false; icon: "block" }
    }
    GallerySection {
        title: "DsButton · expand, shimmer (stripe frozen mid-sweep), shimmer disabled"
        Item {
            width: 260; height: 52
            DsButton { id: shimmering; anchors.fill: parent; label: "开始答题"; size: "lg"; expand: true; icon: "play_arrow" }
            ShimmerStripe { anchors.fill: parent; running: false; progress: 0.45 }
        }
        DsButton { width: 260; label: "开始答题"; size: "lg"; expand: true; shimmer: true; enabled: false }
        DsButton { width: 160; label: "一个很长很长的按钮标签文字"; size: "md"; expand: true; variant: "secondary" }
    }
    GallerySection {
        title: "DsIconButton · tones (40), hovered, pressed (34), tooltip"
        Repeater {
            model: DsBadgeTone.all
            DsIconButton { required property string modelData; icon: "edit"; tone: modelData; size: 40 }
        }
        Repeater {
            model: DsBadgeTone.all
            DsIconButton { required property string modelData; icon: "delete"; tone: modelData; size: 34; previewState: "hovered" }
        }
        DsIconButton { icon: "close"; tone: "neutral"; size: 34; previewState: "pressed" }
        Item {
            width: 120; height: 74
            DsIconButton { id: tipped; icon: "settings"; tone: "brand"; size: 40; previewState: "hovered" }
            DsToolTip { parent: tipped; text: "系统设置"; visible: true; delay: 0 }
        }
    }
    GallerySection {
        title: "DsToggle on / off · DsSegmented (selected, hovered, pressed)"
        DsToggle { value: true }
        DsToggle { value: false }
        DsSegmented {
            width: 300
            items: [{ "label": "单选题", "value": 1 }, { "label": "多选题", "value": 2 }, { "label": "判断题", "value": 3 }]
            value: 2
        }
        Rectangle {
            width: 306; height: 42; radius: 10; color: Ds.fill
            Row {
                x: 3; y: 3
                SegmentItem { width: 100; label: "15 分钟"; selected: true }
                SegmentItem { width: 100; label: "30 分钟"; previewState: "hovered" }
                SegmentItem { width: 100; label: "60 分钟"; previewState: "pressed" }
            }
        }
    }
    GallerySection {
        title: "DsTextField · hint with prefix, focused, suffix, obscure, centred"
        DsTextField { width: 240; hint: "搜索题目内容"; prefixIcon: "search" }
        DsTextField { id: focused; width: 200; text: "已聚焦的输入"; Component.onCompleted: input.forceActiveFocus() }
        DsTextField { width: 120; text: "80"; suffixText: "%"; height: 46 }
        DsTextField { width: 160; text: "580247"; obscure: true; prefixIcon: "lock" }
        DsTextField { width: 160; hint: "六位数字"; textAlign: Text.AlignHCenter; maxLength: 6 }
    }
}
