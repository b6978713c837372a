#pragma once

#include "appexport.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;
class QQuickWindow;

// Whether the window's first frame is on screen. Entrance animations start from that
// frame (not from when their items were built, which may be well before it), and
// decoration the first frame does not need is built after it. `shown` is true unless a
// window is being brought up (tests and tools that build screens directly see true).
class APP_EXPORT FirstFrame : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool shown READ shown NOTIFY shownChanged)
public:
    static FirstFrame *instance();
    static FirstFrame *create(QQmlEngine *, QJSEngine *);

    bool shown() const { return m_shown; }
    // `shown` turns false until the window has put its next frame on screen.
    void awaitFrame(QQuickWindow *window);
    void setShown(bool shown);

signals:
    void shownChanged();

private:
    explicit FirstFrame(QObject *parent = nullptr);
    bool m_shown = true;
};
