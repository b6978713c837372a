import QtQuick
import Quizmoor

// The home card: logo, title, hint, the four statistics and the start button, in a
// white card with a large soft shadow. Tight (large text on a short screen): no logo,
// smaller gaps and rows, so that the start button still shows without scrolling.
Item {
    id: root
    property SplashLogic logic
    property bool compact: false
    property bool animating: true
    property bool tight: false

    readonly property real padH: compact ? 24 : 40
    readonly property real padV: compact ? 28 : 40

    // The gaps of the column and the height of a statistic, loose or tight.
    function spacing(t) {
        return {
            "logo": t ? 0 : (compact ? 20 : 24),
            "hint": t ? 14 : (compact ? 20 : 28),
            "rows": t ? 14 : (compact ? 16 : 24),
            "between": t ? 8 : (compact ? 8 : 12),
            "button": t ? 20 : (compact ? 24 : 32),
            "row": (t ? 40 : (compact ? 44 : 50)) * Ds.visitorScale
        }
    }
    readonly property var gaps: spacing(tight)
    // The card's height when not tight, whatever it is now (what decides whether it must be).
    readonly property real looseHeight: {
        const g = spacing(false)
        return 2 * padV + logo.implicitHeight + g.logo + title.height + titleGap.height + hint.height + g.hint
            + 1 + g.rows + 4 * g.row + 3 * g.between + g.button + startButton.implicitHeight
    }

    implicitHeight: column.implicitHeight + 2 * padV

    DsElevation {
        anchors.fill: card
        radius: card.radius
        shadows: [
            { "color": "#40000000", "dx": 0, "dy": 24, "blur": 64 },
            { "color": "#14000000", "dx": 0, "dy": 4, "blur": 12 }
        ]
        opaqueBox: true
    }
    Rectangle {
        id: card
        anchors.fill: parent
        radius: 24
        color: "#FFFFFF"

        // Square-cornered cores of the card: the software renderer counts only these as
        // opaque and then skips everything behind them, so the halo's and the shimmer's
        // small repaints and the background's full ones do not redraw the picture and
        // the shadows under the card.
        Rectangle {
            x: 0
            y: card.radius
            width: card.width
            height: card.height - 2 * card.radius
            color: card.color
        }
        Rectangle {
            x: card.radius
            y: 0
            width: card.width - 2 * card.radius
            height: card.height
            color: card.color
        }
    }

    Column {
        id: column
        x: root.padH
        y: root.padV
        width: root.width - 2 * root.padH

        LogoWithHalo {
            id: logo
            visible: !root.tight
            anchors.horizontalCenter: parent.horizontalCenter
            diameter: root.compact ? 68 : 84
            inset: root.compact ? 10 : 12
            animating: root.animating
        }
        Item { width: 1; height: root.gaps.logo; visible: !root.tight }
        DsText {
            id: title
            objectName: "homeTitle"
            width: parent.width
            height: Math.ceil(implicitHeight)
            text: root.logic ? root.logic.showTitle : ""
            textStyle: "headline"
            font.pixelSize: Math.round((root.compact ? 23 : 30) * Ds.visitorScale)
            font.weight: Font.Bold
            font.letterSpacing: root.compact ? 1.0 : 1.6
            lineHeight: Math.round(font.pixelSize * 1.3)
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
        }
        Item { id: titleGap; width: 1; height: root.compact ? 8 : 12 }
        DsText {
            id: hint
            width: parent.width
            height: Math.ceil(implicitHeight)
            text: "请确认信息无误后开始答题"
            textStyle: "caption"
            font.pixelSize: Math.round(13 * Ds.visitorScale)
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
        }
        Item { width: 1; height: root.gaps.hint }
        HairLine { width: parent.width }
        Item { width: 1; height: root.gaps.rows }
        Column {
            width: parent.width
            spacing: root.gaps.between
            InfoRow {
                objectName: "rowTotal"
                width: parent.width
                compact: root.compact
                height: root.gaps.row
                icon: "menu_book"
                label: "题库总量"
                value: (root.logic ? root.logic.questionTotal : 0) + " 题"
            }
            InfoRow {
                objectName: "rowPerRun"
                width: parent.width
                compact: root.compact
                height: root.gaps.row
                icon: "checklist"
                label: "每场题数"
                value: (root.logic ? root.logic.numQuestions : 0) + " 题"
            }
            InfoRow {
                objectName: "rowPassRate"
                width: parent.width
                compact: root.compact
                height: root.gaps.row
                icon: "workspace_premium"
                label: "及格标准"
                value: (root.logic ? root.logic.passRate : 0) + "%"
            }
            InfoRow {
                objectName: "rowTimeLimit"
                width: parent.width
                compact: root.compact
                height: root.gaps.row
                icon: "timer"
                label: "答题时间"
                value: root.logic ? root.logic.timeLimitText : ""
            }
        }
        Item { width: 1; height: root.gaps.button }
        DsButton {
            id: startButton
            objectName: "startButton"
            width: parent.width
            label: "开始答题"
            icon: "arrow_forward"
            variant: "primary"
            size: "lg"
            expand: true
            sizeScale: Ds.visitorScale
            shimmer: root.animating
            onPressed: if (root.logic) root.logic.startQuiz()
        }
    }
}
