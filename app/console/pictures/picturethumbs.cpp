#include "picturethumbs.h"

#include "../../design/backdropimages.h"

#include <QPainter>
#include <QQmlEngine>

namespace {

const QString providerId = QStringLiteral("thumb");

} // namespace

PictureThumbProvider::PictureThumbProvider()
    : QQuickImageProvider(QQuickImageProvider::Image, QQuickImageProvider::ForceAsynchronousImageLoading)
{}

QImage PictureThumbProvider::render(const QString &path, const QSize &size, qreal radius)
{
    const QImage cover = BackdropProvider::readCover(path, size);
    if (cover.isNull())
        return QImage();
    // Square corners need no second image.
    if (radius <= 0)
        return cover;
    QImage out(cover.size(), QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::transparent);
    QPainter painter(&out);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // The picture is the brush's texture, anchored at the origin of an image of the same size, so
    // its pixels stay in place and the shape's antialiased edge cuts the corners.
    painter.setBrush(QBrush(cover));
    painter.drawRoundedRect(QRectF(out.rect()), radius, radius);
    return out;
}

QImage PictureThumbProvider::requestImage(const QString &id, QSize *size, const QSize &requestedSize)
{
    // id: "<radius>/<percent-encoded path>"
    const qsizetype slash = id.indexOf(QLatin1Char('/'));
    // The first slash ends the radius: "8/C%3A%2Fa.png" gives 8 and "C:/a.png".
    const qreal radius = id.left(slash).toDouble();
    const QString path = QUrl::fromPercentEncoding(id.mid(slash + 1).toUtf8());
    QImage image = render(path, requestedSize, radius);
    if (size)
        *size = image.size();
    return image;
}

PictureThumbs *PictureThumbs::create(QQmlEngine *engine, QJSEngine *)
{
    if (engine && !engine->imageProvider(providerId))
        engine->addImageProvider(providerId, new PictureThumbProvider);
    return new PictureThumbs;
}

QUrl PictureThumbs::url(const QString &path, qreal radius)
{
    if (path.isEmpty())
        return QUrl();
    return QUrl(QStringLiteral("image://%1/%2/%3")
                    .arg(providerId, QString::number(radius), QString::fromLatin1(QUrl::toPercentEncoding(path))));
}
