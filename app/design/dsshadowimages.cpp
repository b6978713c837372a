/*
 * Connects QML to the shadow renderer through an image provider. patch asks the renderer for a
 * shadow's key and measurements and writes the key into the source address; when QML loads that
 * address, requestImage parses the key back and fetches the picture.
 */
#include "dsshadowimages.h"

#include "dsshadowrenderer.h"

#include <QQmlEngine>

namespace {
const QString providerId = QStringLiteral("dsshadow");
}

DsShadowProvider::DsShadowProvider()
    : QQuickImageProvider(QQuickImageProvider::Image)
{}

QImage DsShadowProvider::requestImage(const QString &id, QSize *size, const QSize &)
{
    DsShadowRenderer::Key key;
    QImage img;
    // An id that does not parse leaves the image null, with a reported size of 0 by 0.
    if (DsShadowRenderer::Key::parse(id, &key))
        img = DsShadowRenderer::image(key);
    if (size)
        *size = img.size();
    return img;
}

DsShadowImages *DsShadowImages::create(QQmlEngine *engine, QJSEngine *)
{
    if (engine && !engine->imageProvider(providerId))
        engine->addImageProvider(providerId, new DsShadowProvider);
    return new DsShadowImages;
}

QVariantMap DsShadowImages::patch(const QColor &color, qreal blur, qreal radius, qreal width, qreal height) const
{
    const DsShadowRenderer::Patch p = DsShadowRenderer::patchFor(color, blur, radius, width, height);
    return {
        {QStringLiteral("source"), QString(QStringLiteral("image://") + providerId + QLatin1Char('/') + p.key.id())},
        {QStringLiteral("extent"), p.extent},
        {QStringLiteral("borderX"), p.borderX},
        {QStringLiteral("borderY"), p.borderY},
    };
}
