import QtQuick
import Quizmoor

// DsHintBar: a one-line explanatory note: icon and wrapping caption text in one colour
// (the tone's foreground; neutral uses Ds.inkMuted).
//   text, icon: Material Icons name, tone: DsBadgeTone.*
Item {
    id: root
    property string text
    property string icon: "info_outline"
    property string tone: "neutral"

    readonly property color ink: tone === "neutral" ? Ds.inkMuted : Ds.tone(tone).fg

    implicitWidth: glyph.width + 6 + caption.implicitWidth
    implicitHeight: Math.max(glyph.height + 1, caption.height)

    DsIcon {
        id: glyph
        y: 1 // the row is top-aligned; the icon sits one pixel lower
        name: root.icon
        size: 14
        color: root.ink
    }
    DsText {
        id: caption
        x: glyph.width + 6
        width: Math.max(0, root.width - x)
        text: root.text
        textStyle: "caption"
        color: root.ink
        wrapMode: Text.Wrap
    }
}
