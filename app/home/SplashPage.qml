import QtQuick
import Quizmoor

// The home route: the kiosk's attract screen. Layers from the bottom: the drifting
// background picture, the two glows, the content (home card, footer, hidden console
// corner) and, while the controller says so, the screen saver. Every value shown comes
// from SplashLogic; pointer activity anywhere on the screen is reported to it.
Item {
    id: page
    property SplashLogic logic

    readonly property bool compact: width < 600
    readonly property bool portrait: height >= width
    readonly property bool saverShowing: saverLayer.active
    // The first frame waits for the picture: no plain colour shows before it.
    readonly property bool readyToShow: background.status !== Image.Loading
    // Decoration runs only while someone can see it.
    readonly property bool animating: visible && !saverShowing

    function showAdminLoginDialog() {
        loginLoader.active = true
        loginLoader.item.open()
    }

    // Near-black until the picture is drawn (and when it cannot be read).
    Rectangle {
        anchors.fill: parent
        color: "#0B0E13"
    }

    KenBurnsBackground {
        id: background
        objectName: "homeBackground"
        anchors.fill: parent
        path: page.logic ? page.logic.bgPath : ""
        animating: page.animating
    }

    // Built after the window's first frame, which does not need the glows.
    Loader {
        anchors.fill: parent
        active: FirstFrame.shown
        sourceComponent: FloatingOrbs {
            animating: page.animating
        }
    }

    // Content.
    Flickable {
        id: scroller
        objectName: "homeScroller"
        anchors.fill: parent
        contentWidth: width
        contentHeight: Math.max(height, page.vMargin + hero.height + page.bottomReserve)
        boundsBehavior: Flickable.StopAtBounds
        interactive: contentHeight > height
        clip: false

        DsAppear {
            id: heroAppear
            x: (scroller.width - hero.width) / 2
            y: Math.max(page.vMargin, Math.min((scroller.contentHeight - hero.height) / 2,
                                                scroller.contentHeight - page.bottomReserve - hero.height))
            width: hero.width
            height: hero.height
            delay: 0
            offsetY: 14
            duration: 560

            HeroCard {
                id: hero
                objectName: "heroCard"
                width: Math.min(page.cardMaxWidth, scroller.width - 2 * page.hMargin)
                logic: page.logic
                compact: page.compact
                animating: page.animating
                // Large text on a short screen: folded until it fits (标准 keeps its card).
                tight: Ds.visitorScale > 1
                       && looseHeight > scroller.height - page.vMargin - page.bottomReserve
            }
        }

        DsAppear {
            id: footerAppear
            x: (scroller.width - footer.implicitWidth) / 2
            y: scroller.contentHeight - page.footerBottom - footer.implicitHeight
            width: footer.implicitWidth
            height: footer.implicitHeight
            delay: 380
            offsetY: 14
            duration: 560

            HomeFooter {
                id: footer
                version: page.logic ? page.logic.appVersion : ""
            }
        }
    }

    readonly property real hMargin: compact ? 16 : 48
    readonly property real vMargin: compact ? 24 : 40
    // Wider for larger text (the window still bounds it).
    readonly property real cardMaxWidth: (!compact && portrait ? 560 : 460) * Ds.visitorScale
    readonly property real footerBottom: compact ? 16 : 24
    // Space kept free under the card for the footer (at least the usual margin).
    readonly property real bottomReserve: Math.max(vMargin, footerBottom + footer.implicitHeight + 16)

    AdminHotCorner {
        id: hotCorner
        objectName: "hotCorner"
        anchors.top: parent.top
        anchors.right: parent.right
        onLongPressed: page.showAdminLoginDialog()
    }

    // The screen saver, there while the controller says so. It is created with its
    // interval and pictures in hand, so it starts on a random picture at once; while it
    // shows, the pictures follow the controller and the interval stays as it was.
    Item {
        id: saverLayer
        objectName: "saverLayer"
        anchors.fill: parent
        readonly property bool active: page.logic !== null && page.logic.screenSaverActive
        property ScreenSaverOverlay item: null

        function show() {
            if (item)
                return
            const overlay = saverComponent.createObject(saverLayer, {
                "intervalSeconds": page.logic.switchSeconds,
                "images": page.logic.screenSaverImages
            }) as ScreenSaverOverlay
            overlay.images = Qt.binding(() => page.logic.screenSaverImages)
            overlay.exit.connect(page.logic.registerActivity)
            item = overlay
        }
        function hide() {
            if (!item)
                return
            // Gone from the screen at once; freed once the touch that ended it is handled.
            item.visible = false
            item.destroy()
            item = null
        }

        onActiveChanged: active ? show() : hide()
        Component.onCompleted: if (active) show()

        Component {
            id: saverComponent
            ScreenSaverOverlay {
                anchors.fill: parent
            }
        }
    }

    // Presses, moves and hover anywhere on the screen, the saver included, keep the saver
    // away. The PIN dialog's own input does not count.
    ActivityListener {
        objectName: "activityListener"
        anchors.fill: parent
        enabled: !(loginLoader.item && loginLoader.item.visible)
        onActivity: if (page.logic) page.logic.registerActivity()
    }

    // Built on the first long press and loaded by name, so the dialog, its keypad and the
    // popup module they use stay out of start-up.
    Loader {
        id: loginLoader
        active: false
        source: "../lock/AdminLoginDialog.qml"
        onLoaded: item.succeeded.connect(() => {
            item.close()
            Router.push("/setting")
        })
    }
}
