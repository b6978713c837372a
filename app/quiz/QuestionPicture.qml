import QtQuick
import Quizmoor

// The question's picture between its text and its options: a soft panel with the picture
// fitted inside (never enlarged past twice its own size), a spinner until it is decoded
// (the question never waits for it) and a hint that a tap opens it over the whole screen.
//   logic: QuizLogic
Item {
    id: box
    property QuizLogic logic

    Rectangle {
        anchors.fill: parent
        radius: 14
        color: Ds.fieldFill
        border.width: 1
        border.color: Ds.border
    }
    FittedImage {
        id: fitted
        objectName: "questionPictureImage"
        anchors.fill: parent
        anchors.margins: 8
        maxScale: 2
    }
    Binding {
        target: fitted
        when: box.logic !== null
        property: "image"
        value: box.logic ? box.logic.picture : undefined
    }
    DsSpinner {
        anchors.centerIn: parent
        visible: !fitted.hasImage
        size: 28
    }
    // The way to enlarge it, on the picture's lower right corner.
    Rectangle {
        visible: fitted.hasImage
        x: fitted.x + (fitted.width + fitted.paintedWidth) / 2 - width - 8
        y: fitted.y + (fitted.height + fitted.paintedHeight) / 2 - height - 8
        width: hint.implicitWidth + 20
        height: 30
        radius: 8
        color: "#99000000"
        Row {
            id: hint
            anchors.centerIn: parent
            spacing: 4
            DsIcon {
                anchors.verticalCenter: parent.verticalCenter
                name: "zoom_out_map"
                size: 15
                color: "#FFFFFF"
            }
            DsText {
                anchors.verticalCenter: parent.verticalCenter
                text: "点击放大"
                textStyle: "caption"
                color: "#FFFFFF"
            }
        }
    }
    DsTap {
        objectName: "questionPictureTap"
        anchors.fill: parent
        semanticLabel: "放大图片"
        onTap: box.logic.openPicture()
    }
}
