/*
 * Draws made-up photographs and encodes them as JPEGs close to a wanted size. For each photograph
 * make paints a picture from its index, then searches for the JPEG quality whose result lies
 * nearest that size. Drawing and repeated encoding are slow, so a caller makes a few photographs
 * this way and lets distinct turn them into many, each with bytes of its own, without encoding
 * again.
 */
#include "photos.h"

#include <QBuffer>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QRandomGenerator>

namespace BenchPhotos {

namespace {

QImage draw(int seed)
{
    // The generator is seeded from the index alone, so a picture repeats from run to run: index 0
    // seeds it with 17, index 1 with 7936. Adding or moving a draw changes everything drawn after
    // it.
    QRandomGenerator rng(quint32(seed * 7919 + 17));
    QImage image(2400, 1800, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient sky(0, 0, 0, image.height());
    sky.setColorAt(0, QColor::fromHsv(int(rng.bounded(360)), 90, 235));
    sky.setColorAt(0.55, QColor::fromHsv(int(rng.bounded(360)), 60, 250));
    sky.setColorAt(1, QColor::fromHsv(int(rng.bounded(360)), 140, 120));
    painter.fillRect(image.rect(), sky);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    for (int i = 0; i < 260; ++i) {
        painter.setBrush(QColor::fromHsv(int(rng.bounded(360)), int(rng.bounded(255)), int(rng.bounded(255)),
                                         60 + int(rng.bounded(160))));
        const int r = 20 + int(rng.bounded(220));
        painter.drawEllipse(QPoint(int(rng.bounded(2400)), int(rng.bounded(1800))), r, int(r * 0.7));
    }
    // Painting ends here because the loop below writes to the pixels directly, which must not
    // happen under an active painter.
    painter.end();
    // Grain, as a sensor leaves it.
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // One offset from -12 to 12 goes to all three channels, so it shifts the brightness
            // and hardly the colour. Clamping keeps 250 + 12 at 255 instead of spilling into the
            // next channel.
            const int n = int(rng.bounded(25)) - 12;
            const QRgb p = line[x];
            line[x] = qRgb(std::clamp(qRed(p) + n, 0, 255), std::clamp(qGreen(p) + n, 0, 255),
                           std::clamp(qBlue(p) + n, 0, 255));
        }
    }
    return image;
}

QByteArray jpeg(const QImage &image, int quality)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "jpeg", quality);
    return bytes;
}

} // namespace

QList<QByteArray> make(int count, qint64 bytes)
{
    QList<QByteArray> photos;
    for (int i = 0; i < count; ++i) {
        const QImage image = draw(i);
        // The quality that comes closest to the size asked for, by halving the interval.
        int low = 5, high = 98;
        QByteArray best = jpeg(image, 50);
        // Relies on the size growing with the quality. From 5 to 98 the first try is 51; if that
        // is too small the next is 75, and at most seven encodings settle it. A size out of reach
        // gives the closest one found.
        while (low <= high) {
            const int quality = (low + high) / 2;
            QByteArray candidate = jpeg(image, quality);
            if (std::abs(candidate.size() - bytes) < std::abs(best.size() - bytes))
                best = candidate;
            if (candidate.size() < bytes)
                low = quality + 1;
            else
                high = quality - 1;
        }
        photos.append(best);
    }
    return photos;
}

QByteArray distinct(const QByteArray &jpeg, int index)
{
    const QByteArray text = "bench photograph " + QByteArray::number(index);
    // The marker of a JPEG comment. Its two length bytes come high byte first and count
    // themselves: "bench photograph 7" has 18 characters, so the length is 20.
    QByteArray segment("\xFF\xFE", 2);
    const int length = int(text.size()) + 2;
    segment.append(char(length >> 8));
    segment.append(char(length & 0xFF));
    segment.append(text);
    // The first two bytes are the start-of-image marker, which has to stay in front of the new
    // segment.
    return jpeg.left(2) + segment + jpeg.mid(2);
}

} // namespace BenchPhotos
