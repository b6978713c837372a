#pragma once

#include "../core/appexport.h"

class QObject;
class QQmlEngine;
class QQuickItem;
class QQuickWindow;

// Starts the UI in a window: the QML engine, the root item with its route stack and
// snackbar host, the application fonts, and the initial route.
class APP_EXPORT AppUi
{
public:
    // Returns the root item, or nullptr when the root could not be built.
    static QQuickItem *start(QQuickWindow *window);
    static QQmlEngine *engine();
    // Creates a QML engine with the application's import path (tools and tests).
    static QQmlEngine *createEngine(QObject *parent = nullptr);
    static void loadFonts();
};
