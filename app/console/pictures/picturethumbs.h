#pragma once

#include "../../core/appexport.h"

#include <QImage>
#include <QObject>
#include <QQuickImageProvider>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

// The console's picture tiles (background preview, built-in grid, saver pictures): the
// picture read at the tile's size off the UI thread (scaled to cover it, centred) with
// its corners already rounded, so every scene-graph backend draws them alike. A file
// that cannot be read or decoded gives no image, and the tile shows its fallback.
class APP_EXPORT PictureThumbProvider : public QQuickImageProvider
{
public:
    PictureThumbProvider();
    QImage requestImage(const QString &id, QSize *size, const QSize &requestedSize) override;

    // Null when the picture cannot be read.
    static QImage render(const QString &path, const QSize &size, qreal radius);
};

// QML's entry: PictureThumbs.url(path, radius) for an Image source with sourceSize set
// to the tile's size. Creating it registers the "thumb" provider on its engine.
class APP_EXPORT PictureThumbs : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    static PictureThumbs *create(QQmlEngine *engine, QJSEngine *);

    Q_INVOKABLE static QUrl url(const QString &path, qreal radius);

private:
    explicit PictureThumbs(QObject *parent = nullptr)
        : QObject(parent)
    {}
};
