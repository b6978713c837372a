import QtQuick
import Quizmoor

// "正确答案 " and the answer in bold success green.
Row {
    id: line
    property string answer

    DsText {
        anchors.baseline: value.baseline
        text: "正确答案 "
        textStyle: "caption"
        sizeScale: Ds.visitorScale
    }
    DsText {
        id: value
        objectName: "correctAnswer"
        text: line.answer
        textStyle: "bodyStrong"
        sizeScale: Ds.visitorScale
        font.weight: Font.Bold
        color: Ds.tone("success").fg
    }
}
