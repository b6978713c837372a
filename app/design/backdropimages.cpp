/*
 * Serves pictures through an image provider, with a black gradient already painted into their
 * pixels. Backdrop::url packs a style and a path into an address; requestImage unpacks it and
 * either takes the picture that prefetch started or calls render itself. render decodes through
 * readCover, then paints the gradient that shadeFor picks. The one read-ahead slot is shared
 * between threads, so it is touched only while its mutex is held.
 */
#include "backdropimages.h"

#include "../core/assets.h"

#include <QFuture>
#include <QImageReader>
#include <QMutex>
#include <QtConcurrent/QtConcurrentRun>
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
    // Two black layers fold into one: what shows through is 0.7 times what the gradient lets
    // through. The top becomes 1 - 0.7 * 0.82 = 0.426, the middle 0.51 and the bottom 0.734. Any
    // style other than "saver" ends up here.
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

    // Read it scaled to cover the target, keeping only the centre: the reader decodes
    // straight to that (JPEG scales while decoding), with no copy afterwards.
    const qreal scale = std::max(qreal(target.width()) / source.width(), qreal(target.height()) / source.height());
    // The larger ratio makes both sides reach the target. A 4000x3000 source for 1920x1080 has
    // scale 0.48 and cover 1920x1440, and the clip below starts at y = 180. Rounding up and the
    // max keep the cover from falling a pixel short of the target.
    const QSize cover(std::max(target.width(), int(std::ceil(source.width() * scale))),
                      std::max(target.height(), int(std::ceil(source.height() * scale))));
    reader.setScaledSize(cover);
    reader.setScaledClipRect(QRect((cover.width() - target.width()) / 2, (cover.height() - target.height()) / 2,
                                   target.width(), target.height()));
    QImage out = reader.read();
    if (out.isNull())
        return QImage();
    if (out.size() != target)
        out = out.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return out;
}

QImage BackdropProvider::render(const QString &style, const QString &path, const QSize &wanted)
{
    QImage out = readCover(path, wanted);
    if (out.isNull())
        return QImage();
    // QPainter cannot draw on an indexed image, so the format is settled before painting; this
    // also drops any alpha channel.
    if (out.format() != QImage::Format_RGB32)
        out.convertTo(QImage::Format_RGB32);

    const Shade shade = shadeFor(style);
    QLinearGradient gradient(0, 0, 0, out.height());
    gradient.setColorAt(0.0, QColor::fromRgbF(0, 0, 0, float(shade.top)));
    gradient.setColorAt(0.5, QColor::fromRgbF(0, 0, 0, float(shade.middle)));
    gradient.setColorAt(1.0, QColor::fromRgbF(0, 0, 0, float(shade.bottom)));
    QPainter painter(&out);
    painter.fillRect(out.rect(), gradient);
    return out;
}

namespace {

// The one picture read ahead (start-up reads the home background while the rest of the
// UI is being built): its key and the work under way.
struct Prefetched
{
    QString key;
    QFuture<QImage> image;
};
QMutex g_prefetchMutex;
Prefetched g_prefetched;

QString prefetchKey(const QString &style, const QString &path, const QSize &size)
{
    // The path goes in last, so a percent sign followed by a digit in a file name is not taken for
    // a marker.
    return QStringLiteral("%1|%2x%3|%4").arg(style).arg(size.width()).arg(size.height()).arg(path);
}

} // namespace

void BackdropProvider::prefetch(const QString &style, const QString &path, const QSize &size)
{
    if (path.isEmpty() || size.isEmpty())
        return;
    QMutexLocker lock(&g_prefetchMutex);
    // A second call replaces the slot without stopping the earlier work.
    g_prefetched = {prefetchKey(style, path, size), QtConcurrent::run(&BackdropProvider::render, style, path, size)};
}

QImage BackdropProvider::requestImage(const QString &id, QSize *size, const QSize &requestedSize)
{
    // id: "<style>/<percent-encoded path>"
    const qsizetype slash = id.indexOf(QLatin1Char('/'));
    const QString style = id.left(slash);
    const QString path = QUrl::fromPercentEncoding(id.mid(slash + 1).toUtf8());
    QFuture<QImage> ahead;
    bool readAhead = false;
    {
        QMutexLocker lock(&g_prefetchMutex);
        if (!g_prefetched.key.isEmpty() && g_prefetched.key == prefetchKey(style, path, requestedSize)) {
            ahead = g_prefetched.image;
            readAhead = true;
            // Emptying the slot frees the picture after one use; a repeated request renders again.
            g_prefetched = {};
        }
    }
    // Waiting for the worker happens after the lock is released, so a slow decode does not hold up
    // prefetch or other requests.
    QImage image = readAhead ? ahead.result() : render(style, path, requestedSize);
    if (size)
        *size = image.size();
    return image;
}

Backdrop *Backdrop::create(QQmlEngine *engine, QJSEngine *)
{
    // The engine owns the provider once added, and the check keeps a second singleton from
    // replacing it.
    if (engine && !engine->imageProvider(providerId))
        engine->addImageProvider(providerId, new BackdropProvider);
    return new Backdrop;
}

QUrl Backdrop::url(const QString &style, const QString &path)
{
    if (path.isEmpty())
        return QUrl();
    // Encoding turns slashes in the path into %2F, so the first slash of the id ends the style.
    // All three markers are filled in one pass, which leaves that %2F alone.
    return QUrl(QStringLiteral("image://%1/%2/%3")
                    .arg(providerId, style, QString::fromLatin1(QUrl::toPercentEncoding(path))));
}
