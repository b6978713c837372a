#pragma once

#include "appexport.h"

#include <QString>

// The two hooks that receive what no other code caught.
//
// UI hook: Qt's warnings and errors from building, laying out and painting the screens
// (QML engine, Qt Quick, the scene graph, Qt Quick Layouts) arrive through Qt's message
// handler. They are sorted like this:
//  - keyboard noise: Qt's own complaints about its keyboard-state tracking, recognised by
//    the category "qt.qpa.xkeyboard" or the words "xkbcommon", "QXcbKeyboard" or
//    "key that is already pressed" in the text; printed to the console only;
//  - layout overflow: a text containing "overflowed", naming a Qt Quick layout
//    ("RowLayout", "ColumnLayout", "GridLayout") or reporting a binding loop on a size
//    property (width, height, implicitWidth, implicitHeight); logged as two info lines,
//    the second naming the QML file and line where Qt reported it;
//  - anything else: written to the error log with a stack trace and one "错误:" line.
// Warnings of other categories (platform plug-ins, fonts, networking) stay on the
// console: they do not come from the screens.
//
// Asynchronous hook: exceptions escaping coroutines started through launchDetached().
class APP_EXPORT ErrorHooks
{
public:
    enum class Kind { keyboardNoise, layoutOverflow, other };

    static void install();
    static Kind classify(const QString &category, const QString &text);

    // The UI hook itself; the message handler calls it. location may be empty.
    static void uiError(const QString &text, const QString &location, const QString &stackTrace);
    // The asynchronous hook. The error counts as handled: the program goes on.
    static void asyncError(const QString &text, const QString &stackTrace);

    static QString currentStackTrace();
};
