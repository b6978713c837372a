#pragma once

#include "../core/appexport.h"

#include <QImage>
#include <QObject>
#include <QQuickImageProvider>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

// Full-window pictures with their darkening gradient already painted in.
//
// The home background and the screen saver lay a vertical black gradient over a
// full-window picture. Drawn as a separate layer, that gradient is a second full-window
// blend on every repaint of the moving picture; baked into the picture it costs nothing
// after loading. The picture is read at the size it is shown (scaled to cover it,
// centred), off the UI thread. A file that cannot be read gives no picture.
class APP_EXPORT BackdropProvider : public QQuickImageProvider
{
public:
    BackdropProvider();
    QImage requestImage(const QString &id, QSize *size, const QSize &requestedSize) override;

    // The styles: "home" (black at 30 % under a gradient of 18, 30 and 62 %) and "saver"
    // (a gradient of 40, 20 and 55 %). Returns a null image when the file cannot be read.
    static QImage render(const QString &style, const QString &path, const QSize &size);
    // The picture (an asset name or a file path) read scaled to cover size and cut to it
    // around its centre (its own size when size is empty); a null image when it cannot
    // be read or decoded.
    static QImage readCover(const QString &path, const QSize &size);
    // Starts reading a picture on a worker thread; the next request for the same style,
    // path and size takes it instead of reading the file again.
    static void prefetch(const QString &style, const QString &path, const QSize &size);
};

// QML's entry: Backdrop.url("home", path) for an Image source (with sourceSize set to the
// shown size). Creating it registers the "backdrop" provider on its engine.
class APP_EXPORT Backdrop : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    static Backdrop *create(QQmlEngine *engine, QJSEngine *);

    Q_INVOKABLE static QUrl url(const QString &style, const QString &path);

private:
    explicit Backdrop(QObject *parent = nullptr)
        : QObject(parent)
    {}
};
