#include "bankpicture.h"

#include <QBuffer>
#include <QColorSpace>
#include <QCryptographicHash>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QSemaphore>
#include <algorithm>

namespace {

// Pixels of decodings in flight, in MiB: several large pictures decoded at once wait for
// each other rather than all being held together.
constexpr int decodeBudgetMiB = 192;
QSemaphore decodeBudget(decodeBudgetMiB);

struct BudgetHold
{
    int units;
    explicit BudgetHold(qint64 bytes)
        : units(int(std::clamp<qint64>(bytes >> 20, 1, decodeBudgetMiB)))
    {
        decodeBudget.acquire(units);
    }
    ~BudgetHold() { decodeBudget.release(units); }
    BudgetHold(const BudgetHold &) = delete;
    BudgetHold &operator=(const BudgetHold &) = delete;
};

// Fits `size` within a square of `side` (never enlarged).
QSize fitted(const QSize &size, int side)
{
    if (size.width() <= side && size.height() <= side)
        return size;
    return size.scaled(side, side, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
}

// The pixels alone, in sRGB: no text, no colour profile, no resolution of the source.
QImage pixelsOnly(QImage image)
{
    if (image.colorSpace().isValid() && image.colorSpace() != QColorSpace::SRgb)
        image.convertToColorSpace(QColorSpace::SRgb);
    const bool alpha = image.hasAlphaChannel();
    image.convertTo(alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    // A new image over the same pixels carries nothing else; copy() then owns them.
    return QImage(image.constBits(), image.width(), image.height(), image.bytesPerLine(), image.format()).copy();
}

// Whether any pixel is not fully opaque (an image may carry an alpha channel it never uses).
bool usesAlpha(const QImage &image)
{
    if (!image.hasAlphaChannel())
        return false;
    for (int y = 0; y < image.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(line[x]) != 255)
                return true;
        }
    }
    return false;
}

QByteArray encode(QImage image, const char *format, int quality)
{
    // 96 dpi: a spreadsheet shows it one pixel to a screen pixel.
    image.setDotsPerMeterX(3780);
    image.setDotsPerMeterY(3780);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setQuality(quality);
    if (qstrcmp(format, "jpeg") == 0)
        writer.setOptimizedWrite(true);
    if (!writer.write(image))
        return QByteArray();
    return bytes;
}

// Pictures with transparency, and graphics (signs, drawings: PNG or GIF at the source)
// that stay small losslessly, keep their edges as PNG; photographs become JPEG.
constexpr qint64 maxLosslessBytes = 1 << 20;
constexpr int jpegQuality = 85;

} // namespace

namespace BankPictures {

QByteArray hashOf(QByteArrayView bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
}

QList<QByteArray> acceptedFormats()
{
    QList<QByteArray> formats = {"png", "jpeg", "gif"};
    if (QImageReader::supportedImageFormats().contains("webp"))
        formats.append("webp");
    return formats;
}

Prepared prepare(const QByteArray &source)
{
    Prepared prepared;
    if (source.size() > maxSourceBytes) {
        prepared.problem = QStringLiteral("图片文件过大（超过 64 MB）");
        return prepared;
    }
    QBuffer buffer;
    buffer.setData(source);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    reader.setAutoTransform(true); // a photograph taken on its side shows upright
    const QByteArray format = reader.canRead() ? reader.format() : QByteArray();
    if (format.isEmpty() || !acceptedFormats().contains(format)) {
        prepared.problem = QStringLiteral("不是 PNG、JPEG、GIF 或 WebP 图片");
        return prepared;
    }
    // The same limits as the screen saver's pictures: a size the reader can tell, and
    // pixels that fit its memory limit (a small file that declares 50,000 x 50,000 is
    // refused here, before anything is decoded).
    const QSize size = reader.size();
    const qint64 limitBytes = qint64(QImageReader::allocationLimit()) * 1024 * 1024;
    const qint64 pixelBytes = qint64(size.width()) * size.height() * 4;
    if (!size.isValid() || size.isEmpty()) {
        prepared.problem = QStringLiteral("无法读取图片尺寸");
        return prepared;
    }
    if (limitBytes > 0 && pixelBytes > limitBytes) {
        prepared.problem = QStringLiteral("图片尺寸过大（%1 × %2）").arg(size.width()).arg(size.height());
        return prepared;
    }
    reader.setScaledSize(fitted(size, maxSide));
    QImage image;
    {
        const BudgetHold hold(pixelBytes);
        image = reader.read();
    }
    if (image.isNull()) {
        prepared.problem = QStringLiteral("图片已损坏，无法解码");
        return prepared;
    }
    image = pixelsOnly(std::move(image));
    if (image.width() > maxSide || image.height() > maxSide)
        image = image.scaled(fitted(image.size(), maxSide), Qt::KeepAspectRatio, Qt::SmoothTransformation);

    const bool alpha = usesAlpha(image);
    BankPicture picture;
    picture.hash = hashOf(source);
    picture.size = image.size();
    const char *kind = "jpeg";
    if (alpha || format == "png" || format == "gif") {
        picture.data = encode(alpha ? image : image.convertToFormat(QImage::Format_RGB32), "png", 0);
        if (alpha || (!picture.data.isEmpty() && picture.data.size() <= maxLosslessBytes))
            kind = "png";
    }
    if (qstrcmp(kind, "jpeg") == 0)
        picture.data = encode(image.convertToFormat(QImage::Format_RGB32), "jpeg", jpegQuality);
    if (fitted(image.size(), thumbSide) == image.size()) {
        picture.thumb = picture.data; // small enough to be its own thumbnail
    } else {
        const QImage small =
            image.scaled(fitted(image.size(), thumbSide), Qt::KeepAspectRatio, Qt::SmoothTransformation);
        picture.thumb = qstrcmp(kind, "png") == 0 ? encode(small, "png", 0)
                                                   : encode(small.convertToFormat(QImage::Format_RGB32), "jpeg", 80);
    }
    if (picture.data.isEmpty() || picture.thumb.isEmpty()) {
        prepared.problem = QStringLiteral("图片无法重新编码");
        return prepared;
    }
    prepared.picture = std::move(picture);
    return prepared;
}

Prepared prepareFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {std::nullopt, QStringLiteral("无法读取文件：") + file.errorString()};
    if (file.size() > maxSourceBytes)
        return {std::nullopt, QStringLiteral("图片文件过大（超过 64 MB）")};
    return prepare(file.readAll());
}

QImage decode(const QByteArray &data, const QSize &box)
{
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QSize size = reader.size();
    if (!size.isValid() || size.isEmpty())
        return QImage();
    if (box.isValid() && !box.isEmpty() && (size.width() > box.width() || size.height() > box.height()))
        reader.setScaledSize(size.scaled(box, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)));
    return reader.read();
}

} // namespace BankPictures
