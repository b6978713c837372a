#include "questionthumbs.h"

#include "../../bank/bankpicture.h"
#include "../../bank/questiondbservice.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QQmlEngine>
#include <cmath>

namespace {

const QString providerId = QStringLiteral("questionthumb");
constexpr qreal radius = 10;

} // namespace

QuestionThumbProvider::QuestionThumbProvider()
    : QQuickImageProvider(QQuickImageProvider::Image, QQuickImageProvider::ForceAsynchronousImageLoading)
{}

QImage QuestionThumbProvider::requestImage(const QString &id, QSize *size, const QSize &requestedSize)
{
    const QByteArray hash = QByteArray::fromHex(id.toLatin1());
    const QImage picture = BankPictures::decode(QuestionDbService::readPictureNow(hash, true));
    if (picture.isNull()) {
        if (size)
            *size = QSize();
        return QImage();
    }
    // Without a usable requested size the picture keeps its own size.
    const QSize target = requestedSize.isValid() && !requestedSize.isEmpty() ? requestedSize : picture.size();
    // Cut to cover the tile around the centre, then the corners rounded.
    const QImage cover = picture.scaled(target, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    QImage out(target, QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::transparent);
    {
        // The inner block ends the painter before the finished image is handed out.
        QPainter painter(&out);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        // A target 128 wide gets a radius of 10 * 128 / 64 = 20.
        const qreal r = radius * target.width() / 64.0; // the tile is 64 wide; sourceSize may carry the pixel ratio
        path.addRoundedRect(QRectF(out.rect()), r, r);
        painter.setClipPath(path);
        // The offsets are zero or negative: a 200 x 100 picture for a 64 x 64 tile scales to 128 x
        // 64 and is drawn at x = -32.
        painter.drawImage(QPointF((target.width() - cover.width()) / 2.0, (target.height() - cover.height()) / 2.0),
                          cover);
    }
    if (size)
        *size = out.size();
    return out;
}

QuestionThumbs *QuestionThumbs::create(QQmlEngine *engine, QJSEngine *)
{
    // The engine owns the provider it is given, so one is made only when none is registered yet.
    if (engine && !engine->imageProvider(providerId))
        engine->addImageProvider(providerId, new QuestionThumbProvider);
    return new QuestionThumbs;
}

QUrl QuestionThumbs::url(const QString &hashHex)
{
    if (hashHex.isEmpty())
        return QUrl();
    return QUrl(QStringLiteral("image://%1/%2").arg(providerId, hashHex));
}
