import QtQuick
import Quizmoor

// The question's picture over the whole screen, opened by a tap on it: on a dark veil,
// as large as the window allows; a tap anywhere closes it. The picture shown first is the
// card's, until the one decoded for the window is there.
//   logic: QuizLogic
Item {
    id: viewer
    property QuizLogic logic

    readonly property bool open: logic ? logic.pictureOpen : false
    readonly property real margin: DsLayout.compact ? 16 : 40

    visible: opacity > 0
    opacity: open ? 1 : 0
    Behavior on opacity { NumberAnimation { duration: 150; easing.type: Easing.OutQuad } }

    // Tells the run how large the picture can be shown here.
    function report() {
        if (logic && width > 0 && height > 0)
            logic.setViewerBox(width - 2 * margin, height - 2 * margin - 40,
                               Screen.devicePixelRatio)
    }
    onWidthChanged: report()
    onHeightChanged: report()
    onLogicChanged: report()

    Rectangle {
        anchors.fill: parent
        color: "#F2080A0E"
    }
    FittedImage {
        id: large
        objectName: "viewerImage"
        x: viewer.margin
        y: viewer.margin
        width: viewer.width - 2 * viewer.margin
        height: viewer.height - 2 * viewer.margin - 40
        maxScale: 3
    }
    Binding {
        target: large
        when: viewer.logic !== null
        property: "image"
        value: viewer.logic ? viewer.logic.viewerPicture : undefined
    }
    DsText {
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: viewer.margin
        text: "点击任意处关闭"
        textStyle: "caption"
        color: Qt.rgba(1, 1, 1, 0.75)
    }
    DsTap {
        objectName: "viewerTap"
        anchors.fill: parent
        enabled: viewer.open
        semanticLabel: "关闭图片"
        onTap: viewer.logic.closePicture()
    }
}
