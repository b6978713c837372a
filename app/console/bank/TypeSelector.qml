import QtQuick
import Quizmoor

// The question type of the editor: the label "题目类型" over a segmented choice of
// 单选 / 多选 / 判断. Every tap is passed on, also on the selected segment.
//   value: the type text; signal changed(string value)
Column {
    id: selector
    property string value
    signal changed(string value)

    spacing: 6

    DsText {
        text: "题目类型"
        textStyle: "label"
    }
    DsSegmented {
        objectName: "typeSegments"
        width: parent.width
        items: [
            { "label": "单选", "value": "单选题" },
            { "label": "多选", "value": "多选题" },
            { "label": "判断", "value": "判断题" }
        ]
        value: selector.value
        onChanged: value => selector.changed(value)
    }
}
