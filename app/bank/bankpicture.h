#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QSize>
#include <QString>
#include <optional>

class QImage;

// A question's picture as the bank keeps it: decoded from what the workbook or the file
// held, scaled down to at most maxSide on its long side and encoded afresh (PNG, or JPEG
// for photographs), so that nothing but the pixels is kept. Named by the SHA-256 of the
// bytes it came from: the same picture in two workbooks, or twice in one, is stored
// once, and a question's identity includes it.
struct BankPicture
{
    QByteArray hash;  // SHA-256 of the original bytes (32 bytes)
    QByteArray data;  // the picture, PNG or JPEG
    QByteArray thumb; // the same at most thumbSide on its long side, for lists
    QSize size;       // of data, in pixels

    qsizetype bytes() const { return data.size() + thumb.size(); }
};

namespace BankPictures {

constexpr int maxSide = 1600;
constexpr int thumbSide = 240;
// A picture file larger than this is refused before it is decoded.
constexpr qint64 maxSourceBytes = qint64(64) << 20;

// SHA-256 of the bytes: a picture's name in the bank.
QByteArray hashOf(QByteArrayView bytes);

// What preparing untrusted bytes gave: the picture, or why there is none (an
// operator's text: "不是 PNG、JPEG、GIF 或 WebP 图片", ...).
struct Prepared
{
    std::optional<BankPicture> picture;
    QString problem;
};

// Decodes bytes from outside (a workbook's picture, a picked file) as the screen saver's
// pictures are checked: by their content (whatever a name says), PNG, JPEG, GIF (its
// first frame) or WebP when Qt reads it, with a size the image reader decodes within its
// memory limit; then scales and encodes it afresh. Safe on any thread; decodings that
// would together hold more than a fixed budget of memory wait for each other.
Prepared prepare(const QByteArray &source);
// The same for a file (read whole, refused past maxSourceBytes).
Prepared prepareFile(const QString &path);

// A stored picture (or thumbnail) decoded to fit within `box` (never enlarged; its own
// size when `box` is empty). Null when it cannot be decoded.
QImage decode(const QByteArray &data, const QSize &box = QSize());

// The formats prepare() accepts, as the image reader names them.
QList<QByteArray> acceptedFormats();

} // namespace BankPictures
