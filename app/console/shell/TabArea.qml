import QtQuick
import Quizmoor

// Shows one tab's content and cross-fades to the next when `content` changes: the new
// content fades in while sliding up from 1.2 % of its height (ease-out cubic), the old one
// fades out (ease-in cubic), both over 280 ms. Only the shown content exists (and the
// leaving one while it fades). A null content is an empty area.
//   content: Component      current (read-only): the shown content item
Item {
    id: area
    property Component content: null
    readonly property Item current: shown ? shown.item : null
    property Item shown: null
    property bool started: false

    clip: true

    Component {
        id: slotComponent
        Item {
            id: slot
            property Component source
            readonly property Item item: loader.item
            property real rise: 0
            width: area.width
            height: area.height
            y: rise * height

            Loader {
                id: loader
                anchors.fill: parent
                sourceComponent: slot.source
            }

            ParallelAnimation {
                id: enter
                NumberAnimation { target: slot; property: "opacity"; from: 0; to: 1; duration: 280; easing.type: Easing.OutCubic }
                NumberAnimation { target: slot; property: "rise"; from: 0.012; to: 0; duration: 280; easing.type: Easing.OutCubic }
            }
            NumberAnimation {
                id: leave
                target: slot
                property: "opacity"
                to: 0
                duration: 280
                easing.type: Easing.InCubic
                onFinished: slot.destroy()
            }
            function fadeIn() { enter.start() }
            function fadeOut() { enter.stop(); leave.start() }
        }
    }

    function swap() {
        const old = shown
        shown = content ? slotComponent.createObject(area, { "source": content }) : null
        if (old)
            old.fadeOut()
        if (shown && started)
            shown.fadeIn()
    }

    onContentChanged: if (started) swap()
    Component.onCompleted: {
        swap() // the first content appears at once
        started = true
    }
}
