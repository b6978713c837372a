import QtQuick
import Quizmoor

// Shows the router's stack of pages: a page is created when its route opens (with its
// controller as `logic`) and destroyed when the route closes. Only the top page is
// visible. Plain Qt Quick, so the first frame does not wait for the controls library.
Item {
    id: stack
    property var pages: []
    // The top page can be drawn whole (a page may say it cannot yet with readyToShow).
    readonly property bool topReady: pages.length > 0 && pages[pages.length - 1].readyToShow !== false

    Connections {
        target: Router
        function onPushed(name, page, controller) {
            const component = Qt.createComponent(page)
            if (component.status !== Component.Ready) {
                console.error("Cannot load page " + page + ": " + component.errorString())
                return
            }
            const item = component.createObject(stack, {
                "logic": controller,
                "objectName": name,
                "width": Qt.binding(() => stack.width),
                "height": Qt.binding(() => stack.height)
            })
            if (stack.pages.length > 0)
                stack.pages[stack.pages.length - 1].visible = false
            stack.pages = stack.pages.concat([item])
        }
        function onPopped(name) {
            if (stack.pages.length === 0)
                return
            const top = stack.pages[stack.pages.length - 1]
            stack.pages = stack.pages.slice(0, stack.pages.length - 1)
            if (stack.pages.length > 0)
                stack.pages[stack.pages.length - 1].visible = true
            top.destroy()
        }
    }
}
