import QtQuick
import QtQuick.Templates as T
import Quizmoor

// Gallery: empty state, progress bars, scrollbar, tooltip and the motion wrappers.
GalleryPage {
    heading: "Feedback"

    GallerySection {
        title: "DsEmptyState"
        DsEmptyState {
            width: Math.min(460, parent.width)
            height: 280
            title: "题库还是空的"
            message: "从 Excel 导入题目，或者逐题添加。导入后即可开始答题。"
            DsButton { label: "导入题库"; size: "md"; icon: "upload_file" }
        }
    }
    GallerySection {
        title: "DsProgressBar · 0, 0.35, 1, 1.4 (clamped), -0.2 (clamped)"
        Repeater {
            model: [0, 0.35, 1, 1.4, -0.2]
            DsProgressBar { required property real modelData; width: 200; value: modelData }
        }
    }
    GallerySection {
        title: "DsProgressRing 0.66 (96 / stroke 10) · DsSpinner brand · DsSpinner white on ink (28 / 2.5)"
        flowSpacing: 24
        DsProgressRing { value: 0.66; size: 96; stroke: 10; color: Ds.tone("success").fg }
        DsSpinner {}
        Rectangle {
            width: 64; height: 64; radius: 10; color: Ds.ink
            DsSpinner { anchors.centerIn: parent; color: "#FFFFFF"; trackColor: Qt.rgba(1, 1, 1, 0.15) }
        }
    }
    GallerySection {
        title: "DsScrollBar (active) · tooltip · DsPulse · DsAppear"
        flowSpacing: 28
        Rectangle {
            width: 200; height: 120; radius: 10; color: Ds.surface; border.width: 1; border.color: Ds.border
            Flickable {
                id: flick
                anchors.fill: parent
                anchors.margins: 1
                contentHeight: 400
                clip: true
                Column {
                    Repeater { model: 14; DsText { x: 12; text: "第 " + (index + 1) + " 行"; textStyle: "body" } }
                }
            }
            DsScrollBar {
                orientation: Qt.Vertical
                anchors.right: parent.right
                anchors.top: parent.top
                anchors.bottom: parent.bottom
                size: 0.3
                position: 0.2
                policy: T.ScrollBar.AlwaysOn
            }
        }
        Item {
            width: 140; height: 60
            Item { id: anchorItem; width: 40; height: 10 }
            DsToolTip { parent: anchorItem; y: 0; x: 0; text: "提示文字"; visible: true; delay: 0 }
        }
        DsPulse {
            width: 160; height: 52
            DsButton { anchors.fill: parent; label: "开始答题"; size: "lg" }
        }
        DsAppear {
            width: 160; height: 52; delay: 0; duration: 260; offsetY: 8
            DsCard { anchors.fill: parent; DsText { anchors.centerIn: parent; text: "DsAppear"; textStyle: "bodyStrong" } }
        }
    }
}
