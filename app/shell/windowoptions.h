#pragma once

#include "../core/appexport.h"

class QQuickWindow;

// The window's presentation: no title bar, centred, full screen, transparent background,
// a taskbar button; then shown, then focused.
class APP_EXPORT WindowOptions
{
public:
    // Gives the window its options and its full-screen geometry at once, so the screens are
    // built at their final size and nothing is laid out or read twice, and shows it (then
    // focuses it) once the UI can draw its first screen whole: when the root item's
    // `readyToShow` is true (the home screen's picture has been read), or a root without
    // that property is in place, or after a few seconds at the latest. Start-up does not
    // wait for this.
    static void applyWhenReady(QQuickWindow *window);
    // The options and the geometry, without showing.
    static void place(QQuickWindow *window);
    // Shows the window full screen and focuses it.
    static void show(QQuickWindow *window);
    // Start-up stopped before the UI could fill the window: it is shown all the same,
    // empty and in the window's dark colour, so that it can be seen and closed (closing
    // it ends the program) instead of staying hidden for good.
    static void showEmpty(QQuickWindow *window);
};
