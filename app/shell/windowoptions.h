#pragma once

#include "../core/appexport.h"

class QQuickWindow;

// The window's presentation: no title bar, centred, full screen, transparent background,
// a taskbar button. Applied once the window is ready; then shown, then focused.
class APP_EXPORT WindowOptions
{
public:
    static void applyWhenReady(QQuickWindow *window);
    static void apply(QQuickWindow *window);
    // Start-up stopped before the UI could fill the window: it is shown all the same,
    // empty and in the window's dark colour, so that it can be seen and closed (closing
    // it ends the program) instead of staying hidden for good.
    static void showEmpty(QQuickWindow *window);
};
