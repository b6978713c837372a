#include "dsshadowrenderer.h"

#include <QCache>
#include <QFuture>
#include <QHash>
#include <QtConcurrent/QtConcurrentRun>
#include <QMutex>
#include <QPainter>
#include <QPainterPath>
#include <QStringList>
#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace DsShadowRenderer {

qreal sigmaForBlur(qreal blur)
{
    return blur > 0 ? blur * 0.57735 + 0.5 : 0;
}

int extentForBlur(qreal blur)
{
    return blur > 0 ? int(std::ceil(3 * sigmaForBlur(blur))) : 0;
}

QString Key::id() const
{
    return QStringLiteral("%1/%2/%3/%4/%5")
        .arg(color, 8, 16, QLatin1Char('0'))
        .arg(blur, 0, 'g', 6)
        .arg(radius, 0, 'g', 6)
        .arg(boxWidth)
        .arg(boxHeight);
}

bool Key::parse(const QString &id, Key *key)
{
    const QStringList parts = id.split(QLatin1Char('/'));
    if (parts.size() != 5)
        return false;
    bool ok[5] = {};
    Key k;
    k.color = parts[0].toUInt(&ok[0], 16);
    k.blur = parts[1].toDouble(&ok[1]);
    k.radius = parts[2].toDouble(&ok[2]);
    k.boxWidth = parts[3].toInt(&ok[3]);
    k.boxHeight = parts[4].toInt(&ok[4]);
    if (!std::all_of(std::begin(ok), std::end(ok), [](bool b) { return b; }))
        return false;
    // Keep hostile or mistaken ids from asking for huge images.
    if (k.blur < 0 || k.blur > 200 || k.radius < 0 || k.radius > 500 || k.boxWidth < 1 || k.boxHeight < 1 ||
        k.boxWidth > 2048 || k.boxHeight > 2048)
        return false;
    *key = k;
    return true;
}

namespace {

// Along one axis: the box length held in the image, and the nine-patch border.
struct Axis
{
    int box;
    int border;
};

Axis axisFor(qreal length, int core, int extent)
{
    const int full = 2 * core + 1;
    const int exact = std::max(1, int(std::lround(length)));
    if (exact >= full)
        return {full, extent + core};
    // Short axis: the image holds the exact box; one or two middle pixels stretch by at
    // most the rounding of the length.
    return {exact, extent + (exact - 1) / 2};
}

// Widths of three box blurs that together approximate a Gaussian of `sigma`.
std::array<int, 3> boxesForGauss(qreal sigma)
{
    const double ideal = std::sqrt(12 * sigma * sigma / 3 + 1);
    int lower = int(std::floor(ideal));
    if (lower % 2 == 0)
        --lower;
    const int upper = lower + 2;
    const double m = std::round((12 * sigma * sigma - 3.0 * lower * lower - 4 * 3.0 * lower - 3 * 3.0) /
                                (-4 * lower - 4));
    std::array<int, 3> sizes{};
    for (int i = 0; i < 3; ++i)
        sizes[i] = i < m ? lower : upper;
    return sizes;
}

// One box blur of radius r along lines of `count` values `stride` apart, zero outside.
void boxLine(const float *in, float *out, int count, int stride, int r)
{
    const float scale = 1.0f / float(2 * r + 1);
    double acc = 0;
    for (int i = 0; i <= std::min(r, count - 1); ++i)
        acc += in[i * stride];
    for (int i = 0; i < count; ++i) {
        out[i * stride] = float(acc) * scale;
        const int add = i + r + 1;
        const int drop = i - r;
        if (add < count)
            acc += in[add * stride];
        if (drop >= 0)
            acc -= in[drop * stride];
    }
}

// Gaussian blur of a w x h coverage buffer, zero outside, as three box blurs each way
// (cost independent of the blur's size).
void blur(std::vector<float> &buf, int w, int h, qreal sigma)
{
    if (sigma <= 0)
        return;
    std::vector<float> tmp(buf.size());
    for (int size : boxesForGauss(sigma)) {
        const int r = (size - 1) / 2;
        if (r <= 0)
            continue;
        for (int y = 0; y < h; ++y)
            boxLine(buf.data() + size_t(y) * w, tmp.data() + size_t(y) * w, w, 1, r);
        for (int x = 0; x < w; ++x)
            boxLine(tmp.data() + x, buf.data() + x, h, w, r);
    }
}

QImage render(const Key &key)
{
    const int extent = extentForBlur(key.blur);
    const int w = key.boxWidth + 2 * extent;
    const int h = key.boxHeight + 2 * extent;

    QImage mask(w, h, QImage::Format_Alpha8);
    mask.fill(0);
    {
        QPainter p(&mask);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::black);
        const qreal r = std::min({key.radius, key.boxWidth / 2.0, key.boxHeight / 2.0});
        p.drawRoundedRect(QRectF(extent, extent, key.boxWidth, key.boxHeight), r, r);
    }

    std::vector<float> coverage(size_t(w) * h);
    for (int y = 0; y < h; ++y) {
        const uchar *line = mask.constScanLine(y);
        for (int x = 0; x < w; ++x)
            coverage[size_t(y) * w + x] = line[x] / 255.0f;
    }
    blur(coverage, w, h, sigmaForBlur(key.blur));

    const QColor c = QColor::fromRgba(key.color);
    const float a = float(c.alphaF());
    QImage out(w, h, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < h; ++y) {
        auto *line = reinterpret_cast<QRgb *>(out.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const float alpha = std::clamp(coverage[size_t(y) * w + x], 0.0f, 1.0f) * a;
            line[x] = qRgba(int(std::lround(c.red() * alpha)), int(std::lround(c.green() * alpha)),
                            int(std::lround(c.blue() * alpha)), int(std::lround(255 * alpha)));
        }
    }
    return out;
}

QMutex g_mutex;
QCache<QString, QImage> g_cache(16 * 1024 * 1024); // cost in bytes
QHash<QString, QFuture<QImage>> g_pending;        // images being made by prefetch

} // namespace

Patch patchFor(const QColor &color, qreal blur, qreal radius, qreal width, qreal height)
{
    Patch p;
    p.extent = extentForBlur(blur);
    const qreal r = std::max<qreal>(0, radius);
    // Farther from the box's ends than the corner plus the blur's reach, the blurred box
    // no longer changes along that axis.
    const int core = int(std::ceil(r)) + p.extent;
    const Axis x = axisFor(width, core, p.extent);
    const Axis y = axisFor(height, core, p.extent);
    p.key.color = color.rgba();
    p.key.blur = std::max<qreal>(0, blur);
    p.key.radius = r;
    p.key.boxWidth = x.box;
    p.key.boxHeight = y.box;
    p.borderX = x.border;
    p.borderY = y.border;
    return p;
}

QList<Piece> pieces(const Patch &patch, qreal width, qreal height, qreal dx, qreal dy, bool hollow)
{
    const int e = patch.extent;
    const int imageW = patch.key.boxWidth + 2 * e;
    const int imageH = patch.key.boxHeight + 2 * e;
    const int bx = std::min(patch.borderX, imageW / 2);
    const int by = std::min(patch.borderY, imageH / 2);
    const int sx[4] = {0, bx, imageW - bx, imageW};
    const int sy[4] = {0, by, imageH - by, imageH};
    const qreal left = dx - e, top = dy - e;
    const qreal right = dx + width + e, bottom = dy + height + e;
    const qreal tx[4] = {left, left + bx, std::max(left + bx, right - bx), right};
    const qreal ty[4] = {top, top + by, std::max(top + by, bottom - by), bottom};

    // The rounded box is convex: it covers the middle when it covers its four corners. The
    // box's antialiased rim is left a pixel of its own.
    const QRectF middle(QPointF(tx[1], ty[1]), QPointF(tx[2], ty[2]));
    const QRectF inner(1, 1, width - 2, height - 2);
    const qreal r = std::max<qreal>(0, std::min({patch.key.radius, width / 2, height / 2}) - 1);
    const auto inside = [&](QPointF p) {
        if (!inner.contains(p))
            return false;
        const qreal cx = std::clamp(p.x(), inner.left() + r, inner.right() - r);
        const qreal cy = std::clamp(p.y(), inner.top() + r, inner.bottom() - r);
        return (p.x() - cx) * (p.x() - cx) + (p.y() - cy) * (p.y() - cy) <= r * r;
    };
    const bool covered = middle.isEmpty() || (inside(middle.topLeft()) && inside(middle.topRight()) &&
                                              inside(middle.bottomLeft()) && inside(middle.bottomRight()));

    QList<Piece> out;
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            if (row == 1 && col == 1 && hollow && covered)
                continue;
            const QRect source(sx[col], sy[row], sx[col + 1] - sx[col], sy[row + 1] - sy[row]);
            const QRectF target(QPointF(tx[col], ty[row]), QPointF(tx[col + 1], ty[row + 1]));
            if (!source.isEmpty() && !target.isEmpty())
                out << Piece{source, target};
        }
    }
    return out;
}

namespace {

// Makes the image and keeps it; a prefetch under way for it is done then.
QImage renderAndKeep(const Key &key)
{
    QImage made = render(key);
    const QString id = key.id();
    QMutexLocker lock(&g_mutex);
    g_pending.remove(id);
    g_cache.insert(id, new QImage(made), int(made.sizeInBytes()));
    return made;
}

} // namespace

QImage image(const Key &key)
{
    QFuture<QImage> pending;
    bool underWay = false;
    {
        QMutexLocker lock(&g_mutex);
        const QString id = key.id();
        if (const QImage *cached = g_cache.object(id))
            return *cached;
        const auto it = g_pending.constFind(id);
        underWay = it != g_pending.constEnd();
        if (underWay)
            pending = *it;
    }
    // Waiting takes the work over when no worker has started it yet.
    return underWay ? pending.result() : renderAndKeep(key);
}

void prefetch(const Key &key)
{
    const QString id = key.id();
    QMutexLocker lock(&g_mutex);
    if (g_cache.contains(id) || g_pending.contains(id))
        return;
    g_pending.insert(id, QtConcurrent::run(&renderAndKeep, key));
}

} // namespace DsShadowRenderer
