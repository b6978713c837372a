#pragma once

// The contract between the engine and the application library it loads from data/.
// Both sides include this header; nothing else crosses the boundary.

#include <QStringList>

class QQuickWindow;

struct QuizmoorAppContext
{
    QQuickWindow *window = nullptr; // the view the application fills; created hidden by the engine
    QString assetsPath;             // folder holding the packaged assets ("assets/...")
    QStringList arguments;          // entry-point arguments; the application ignores them
    QString graphicsNote;           // the engine's choice of scene graph, for the application log
};

// Exported by the application library. Returns 0 when the application took over the
// window, anything else when it could not start.
using QuizmoorAppMain = int (*)(const QuizmoorAppContext *context);
inline constexpr const char *quizmoorAppMainSymbol = "quizmoor_app_main";
