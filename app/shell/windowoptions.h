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
};
