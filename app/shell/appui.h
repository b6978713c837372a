#pragma once

#include "../core/appexport.h"

#include <QString>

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
    // Registers the icon font and brings up the system's font database on a worker thread
    // (start-up calls it first, so that work overlaps the rest of start-up).
    static void prepareFonts();
    // The application fonts and theme; waits for prepareFonts when it was started.
    static void loadFonts();
    // Qt's own texts (the file dialog's buttons and labels, ...) in the program's language,
    // Simplified Chinese, from the catalogues Qt installs ("qt_", "qtdeclarative_"). A
    // missing catalogue leaves those texts in English. Returns the catalogues loaded.
    static int loadQtTranslations(const QString &folder = QString());
};
