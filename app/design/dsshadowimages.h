#pragma once

#include "../core/appexport.h"

#include <QColor>
#include <QObject>
#include <QQuickImageProvider>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

// Serves "image://dsshadow/<id>" from DsShadowRenderer.
class APP_EXPORT DsShadowProvider : public QQuickImageProvider
{
public:
    DsShadowProvider();
    QImage requestImage(const QString &id, QSize *size, const QSize &requestedSize) override;
};

// QML's entry to the shadow images (used by DsElevation). Creating it registers the
// "dsshadow" image provider on its engine, so no start-up code has to.
class APP_EXPORT DsShadowImages : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    static DsShadowImages *create(QQmlEngine *engine, QJSEngine *);

    // How to draw one shadow layer behind a box of width x height with corner radius:
    // { source, extent, borderX, borderY }. The BorderImage goes `extent` beyond the box
    // on every side (plus the layer's offset).
    Q_INVOKABLE QVariantMap patch(const QColor &color, qreal blur, qreal radius, qreal width, qreal height) const;

private:
    // Private, so that QML uses create() (a public default constructor would win over it).
    explicit DsShadowImages(QObject *parent = nullptr)
        : QObject(parent)
    {}
};
