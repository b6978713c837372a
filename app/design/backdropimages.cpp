#include "backdropimages.h"

#include "../core/assets.h"

#include <QImageReader>
#include <QLinearGradient>
#include <QPainter>
#include <QQmlEngine>
#include <cmath>

namespace {

const QString providerId = QStringLiteral("backdrop");

struct Shade
{
    qreal top, middle, bottom; // black, as opacity
};

Shade shadeFor(const QString &style)
{
    if (style == QLatin1String("saver"))
        return {0.40, 0.20, 0.55};
    // Home: black at 30 % (darken) under a gradient of 18, 30 and 62 %, as one gradient.
    const auto over = [](qreal a) { return 1 - 0.7 * (1 - a); };
    return {over(0.18), over(0.30), over(0.62)};
}

} // namespace

BackdropProvider::BackdropProvider()
    : QQuickImageProvider(QQuickImageProvider::Image, QQuickImageProvider::ForceAsynchronousImageLoading)
{}

QImage BackdropProvider::readCover(const QString &path, const QSize &wanted)
{
    QImageReader reader(Assets::filePath(path));
    reader.setAutoTransform(true);
    const QSize source = reader.size();
    if (!source.isValid() || source.isEmpty())
        return QImage();
    const QSize target = wanted.isValid() && !wanted.isEmpty() ? wanted : source;

    // Read it scaled to cover the target, then keep the centre.
    const qreal scale = std::max(qreal(target.width()) / source.width(), qreal(target.height()) / source.height());
    const QSize cover(std::max(target.width(), int(std::ceil(source.width() * scale))),
                      std::max(target.height(), int(std::ceil(source.height() * scale))));
    reader.setScaledSize(cover);
    QImage picture = reader.read();
    if (picture.isNull())
        return QImage();
    if (picture.size() != cover)
        picture = picture.scaled(cover, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const QRect middle((cover.width() - target.width()) / 2, (cover.height() - target.height()) / 2, target.width(),
                       target.height());
    return picture.copy(middle);
}

QImage BackdropProvider::render(const QString &style, const QString &path, const QSize &wanted)
{
    const QImage cover = readCover(path, wanted);
    if (cover.isNull())
        return QImage();
    QImage out = cover.convertToFormat(QImage::Format_RGB32);

    const Shade shade = shadeFor(style);
    QLinearGradient gradient(0, 0, 0, out.height());
    gradient.setColorAt(0.0, QColor::fromRgbF(0, 0, 0, float(shade.top)));
    gradient.setColorAt(0.5, QColor::fromRgbF(0, 0, 0, float(shade.middle)));
    gradient.setColorAt(1.0, QColor::fromRgbF(0, 0, 0, float(shade.bottom)));
    QPainter painter(&out);
    painter.fillRect(out.rect(), gradient);
    return out;
}

QImage BackdropProvider::requestImage(const QString &id, QSize *size, const QSize &requestedSize)
{
    // id: "<style>/<percent-encoded path>"
    const qsizetype slash = id.indexOf(QLatin1Char('/'));
    const QString style = id.left(slash);
    const QString path = QUrl::fromPercentEncoding(id.mid(slash + 1).toUtf8());
    QImage image = render(style, path, requestedSize);
    if (size)
        *size = image.size();
    return image;
}

Backdrop *Backdrop::create(QQmlEngine *engine, QJSEngine *)
{
    if (engine && !engine->imageProvider(providerId))
        engine->addImageProvider(providerId, new BackdropProvider);
    return new Backdrop;
}

QUrl Backdrop::url(const QString &style, const QString &path)
{
    if (path.isEmpty())
        return QUrl();
    return QUrl(QStringLiteral("image://%1/%2/%3")
                    .arg(providerId, style, QString::fromLatin1(QUrl::toPercentEncoding(path))));
}
