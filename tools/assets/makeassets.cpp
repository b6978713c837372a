// Draws the packaged pictures: eight 1920x1080 backgrounds and the 512x512 logo.
//   makeassets <output folder>     (writes <folder>/images/1.jpg ... 8.jpg, logo.png)
// The output is committed under assets/; run this again only to change the pictures.

#include <QColor>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QRandomGenerator>
#include <cmath>
#include <cstdio>

namespace {

// The backgrounds share this size, and positions below are given as fractions of W and H. The
// steps in hills() and the grid in background() also depend on these numbers, so check both when
// changing them.
constexpr int W = 1920;
constexpr int H = 1080;

// Softens a picture by shrinking it smoothly and enlarging it again, so detail finer than about
// factor pixels is averaged away. With factor 3, a 1920x1080 picture passes through 640x360. The
// second scaling uses the original size rather than multiplying back, so a size that does not
// divide evenly still comes out unchanged.
QImage blurred(const QImage &image, int factor)
{
    const QImage small = image.scaled(image.width() / factor, image.height() / factor, Qt::IgnoreAspectRatio,
                                      Qt::SmoothTransformation);
    return small.scaled(image.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// Stops run from 0 at the top edge to 1 at the bottom. The fill covers the whole canvas, so it has
// to be the first thing painted; anything drawn earlier would be lost.
void sky(QPainter &p, const QList<QPair<qreal, QColor>> &stops)
{
    QLinearGradient g(0, 0, 0, H);
    for (const auto &s : stops)
        g.setColorAt(s.first, s.second);
    p.fillRect(0, 0, W, H, g);
}

void glow(QPainter &p, QPointF centre, qreal radius, QColor colour)
{
    QRadialGradient g(centre, radius);
    g.setColorAt(0, colour);
    // The two stops differ in alpha alone, so the colour fades out exactly at the radius and the
    // ellipse that carries it shows no rim.
    QColor clear = colour;
    clear.setAlpha(0);
    g.setColorAt(1, clear);
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawEllipse(centre, radius, radius);
}

// A ridge of hills: base height, amplitude and a few sine components.
void hills(QPainter &p, qreal base, qreal amplitude, qreal phase, QColor top, QColor bottom, int seed)
{
    // A fixed seed gives the same three frequencies on each run, so a ridge keeps its shape when
    // the pictures are drawn again. Ridges with different seeds do not run parallel.
    QRandomGenerator rng(seed);
    // Over the 1920-pixel width the first wave makes roughly 0.55 to 0.9 of a cycle, the second
    // 1.2 to 2.1 and the third 2.8 to 4. The first therefore sets the broad shape and the others
    // add smaller bumps.
    const qreal f1 = 0.0018 + rng.bounded(0.0012), f2 = 0.004 + rng.bounded(0.003), f3 = 0.009 + rng.bounded(0.004);
    QPainterPath path(QPointF(0, H));
    // 1920 is a multiple of 8, so the last point lands exactly on x = W and the outline then drops
    // straight down to the corner. A step that does not divide W would leave a slanted gap at the
    // right edge.
    for (int x = 0; x <= W; x += 8) {
        // The weights 0.6, 0.3 and 0.1 add up to 1, so the ridge stays within base ± amplitude:
        // base 756 with amplitude 90 keeps y between 666 and 846. The sum is subtracted because y
        // grows downwards.
        const qreal y = base - amplitude * (0.6 * std::sin(x * f1 + phase) + 0.3 * std::sin(x * f2 + 2 * phase)
                                            + 0.1 * std::sin(x * f3 + 3 * phase));
        path.lineTo(x, y);
    }
    path.lineTo(W, H);
    path.closeSubpath();
    // The gradient starts at the highest crest the ridge could reach, not the one it does reach,
    // so the top colour may appear slightly blended.
    QLinearGradient g(0, base - amplitude, 0, H);
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawPath(path);
}

// Draws wide translucent curves that cross the picture from side to side. They are strokes without
// a fill, and where they overlap their colours build up.
void ribbons(QPainter &p, QColor colour, int count, int seed)
{
    QRandomGenerator rng(seed);
    for (int i = 0; i < count; ++i) {
        QPainterPath path;
        const qreal y0 = H * (0.2 + 0.6 * rng.generateDouble());
        // The curve starts and ends 100 pixels outside the picture. The widest pen is 199 pixels,
        // so its round cap reaches 99.5 pixels and stays out of sight.
        path.moveTo(-100, y0);
        path.cubicTo(W * 0.3, y0 - 300 + 600 * rng.generateDouble(), W * 0.7, y0 - 300 + 600 * rng.generateDouble(),
                     W + 100, y0 - 150 + 300 * rng.generateDouble());
        QColor c = colour;
        c.setAlphaF(0.10 + 0.12 * rng.generateDouble());
        p.setPen(QPen(c, 60 + rng.bounded(140), Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        p.drawPath(path);
    }
}

// Paints picture n from back to front: sky, then any light, then the shapes. Any number outside 1
// to 7 falls to the facets.
QImage background(int n)
{
    // The new image holds undefined pixels; each case clears them by starting with sky(), and a
    // new case has to do the same.
    QImage img(W, H, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    switch (n) {
    case 1: // blue dawn over layered hills
        sky(p, {{0, QColor("#0E2A5C")}, {0.55, QColor("#3C6FD1")}, {1, QColor("#A9C6F5")}});
        glow(p, {W * 0.72, H * 0.42}, 520, QColor(255, 224, 190, 120));
        // Each ridge is filled down to the bottom edge, so they must go from far to near. Drawn
        // the other way round, the far ridge would cover the nearer ones.
        hills(p, H * 0.70, 90, 0.4, QColor("#2E5BB8"), QColor("#1B3D86"), 11);
        hills(p, H * 0.80, 70, 1.7, QColor("#21478F"), QColor("#142E66"), 12);
        hills(p, H * 0.92, 50, 2.9, QColor("#17346E"), QColor("#0C1F4A"), 13);
        break;
    case 2: // teal sea with soft swells
        sky(p, {{0, QColor("#0B3B4A")}, {0.5, QColor("#12708A")}, {1, QColor("#7CC9D6")}});
        glow(p, {W * 0.25, H * 0.3}, 600, QColor(200, 255, 250, 70));
        // Six bands whose base lines go from 0.62 H to 0.97 H, while the crest colour darkens from
        // (18, 110, 140) to (18, 70, 90). Their alpha stays below 255, so each swell lets the ones
        // behind show through.
        for (int i = 0; i < 6; ++i)
            hills(p, H * (0.62 + i * 0.07), 28, i * 0.9, QColor(18, 110 - i * 8, 140 - i * 10, 160),
                  QColor(8, 60, 80, 220), 20 + i);
        break;
    case 3: // violet dusk with bokeh
        sky(p, {{0, QColor("#2A1B5E")}, {0.6, QColor("#6A3FA8")}, {1, QColor("#E39BC4")}});
        {
            QRandomGenerator rng(3);
            for (int i = 0; i < 26; ++i)
                glow(p, {rng.bounded(W * 1.0), rng.bounded(H * 1.0)}, 60 + rng.bounded(180.0),
                     QColor(255, 220, 255, 30 + rng.bounded(50)));
        }
        break;
    case 4: // misty mountain ranges
        sky(p, {{0, QColor("#5D7391")}, {0.6, QColor("#A8B8CC")}, {1, QColor("#DDE5EE")}});
        hills(p, H * 0.55, 160, 0.2, QColor("#8196B0"), QColor("#9FB0C5"), 41);
        hills(p, H * 0.68, 130, 1.3, QColor("#62789A"), QColor("#7F93AE"), 42);
        hills(p, H * 0.82, 100, 2.2, QColor("#465C7E"), QColor("#5A6F90"), 43);
        hills(p, H * 0.95, 60, 3.4, QColor("#2F4364"), QColor("#23334F"), 44);
        break;
    case 5: // green rolling hills
        sky(p, {{0, QColor("#2F6F9E")}, {0.6, QColor("#8CC4E0")}, {1, QColor("#D9EEF5")}});
        glow(p, {W * 0.8, H * 0.2}, 380, QColor(255, 250, 220, 110));
        hills(p, H * 0.66, 80, 0.9, QColor("#6FAE5E"), QColor("#4C8A44"), 51);
        hills(p, H * 0.78, 70, 2.0, QColor("#4F9146"), QColor("#356B33"), 52);
        hills(p, H * 0.90, 50, 3.1, QColor("#386F35"), QColor("#244D25"), 53);
        break;
    case 6: // warm sunset
        sky(p, {{0, QColor("#2B1E4F")}, {0.45, QColor("#B34E6A")}, {0.75, QColor("#F29A5C")}, {1, QColor("#FFD7A0")}});
        // The light reaches below the first ridge, which is painted afterwards and hides its lower
        // part, so it seems to sink behind the hills.
        glow(p, {W * 0.5, H * 0.72}, 420, QColor(255, 230, 170, 170));
        hills(p, H * 0.84, 60, 0.5, QColor("#5A2E4F"), QColor("#3A1D36"), 61);
        hills(p, H * 0.94, 40, 1.9, QColor("#3B1D36"), QColor("#240F22"), 62);
        break;
    case 7: // flowing ribbons on deep blue
        sky(p, {{0, QColor("#0A1633")}, {1, QColor("#1D3A78")}});
        ribbons(p, QColor("#6FA8FF"), 9, 7);
        ribbons(p, QColor("#B69CFF"), 5, 17);
        break;
    default: // low-poly facets in blue and indigo
    {
        sky(p, {{0, QColor("#1B2A6B")}, {1, QColor("#3E6BD8")}});
        QRandomGenerator rng(8);
        const int cols = 12, rows = 7;
        // Grid corners stored row by row, 13 to a row and 8 rows, so corner (r, c) sits at index r
        // * (cols + 1) + c.
        QList<QPointF> pts;
        for (int r = 0; r <= rows; ++r)
            for (int c = 0; c <= cols; ++c) {
                // Corners on the border stay put so the facets reach the picture's edges. Inner
                // ones move by up to 50 pixels across and 40 down; cells are 160 by about 154, so
                // neighbouring corners cannot swap places.
                const qreal jitter = (r == 0 || r == rows || c == 0 || c == cols) ? 0 : 1;
                pts << QPointF(c * W / qreal(cols) + jitter * (rng.bounded(100.0) - 50),
                               r * H / qreal(rows) + jitter * (rng.bounded(80.0) - 40));
            }
        p.setPen(Qt::NoPen);
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < cols; ++c) {
                const QPointF a = pts[r * (cols + 1) + c], b = pts[r * (cols + 1) + c + 1];
                const QPointF d = pts[(r + 1) * (cols + 1) + c], e = pts[(r + 1) * (cols + 1) + c + 1];
                // Both triangles share the diagonal from a to e, so together they fill the cell
                // whatever the jitter did to its corners.
                for (const auto &tri : {QList<QPointF>{a, b, e}, QList<QPointF>{a, e, d}}) {
                    // Mean height of the triangle, 0 at the top and 1 at the bottom. It brightens
                    // the lower facets; the value stays below 0.88, within the 0 to 1 that
                    // fromHsvF accepts.
                    const qreal t = (tri[0].y() + tri[1].y() + tri[2].y()) / (3 * H);
                    QColor col = QColor::fromHsvF(0.62 + 0.06 * rng.generateDouble(), 0.55 + 0.2 * rng.generateDouble(),
                                                  0.45 + 0.35 * t + 0.08 * rng.generateDouble());
                    p.setBrush(col);
                    p.drawPolygon(QPolygonF(tri));
                }
            }
        break;
    }
    }
    p.end();
    // Picture 8 keeps its sharp facet edges; the blur would smear them.
    return n == 8 ? img : blurred(img, 3);
}

QImage logo()
{
    // The alpha channel and the transparent fill leave the corners outside the rounded square
    // see-through. Without the fill they would hold undefined pixels.
    QImage img(512, 512, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 512, 512);
    g.setColorAt(0, QColor("#2E64F0"));
    g.setColorAt(1, QColor("#7C5CE0"));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawRoundedRect(QRectF(16, 16, 480, 480), 120, 120);
    // A speech-bubble ring with a check mark: a question answered.
    p.setPen(QPen(Qt::white, 36, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(116, 106, 280, 280));
    // The bubble's tail. The ring's stroke covers distances 122 to 158 from its centre (256, 246),
    // and this line starts about 126 away, inside the stroke, so the two join without a gap.
    p.drawLine(QPointF(340, 340), QPointF(400, 400));
    p.setPen(QPen(Qt::white, 34, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    QPainterPath check;
    check.moveTo(186, 248);
    check.lineTo(236, 296);
    check.lineTo(326, 200);
    p.drawPath(check);
    p.end();
    return img;
}

} // namespace

// Exits with 2 when the folder argument is missing, 1 at the first picture that cannot be saved
// and 0 otherwise. Pictures written before a failure stay on disk.
int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: makeassets <output folder>\n");
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]) + QStringLiteral("/images");
    // The result is not looked at here: if the folder cannot be made, the first save fails and
    // ends the run with 1.
    QDir().mkpath(out);
    for (int n = 1; n <= 8; ++n) {
        if (!background(n).save(out + QStringLiteral("/%1.jpg").arg(n), "JPG", 84))
            return 1;
    }
    return logo().save(out + QStringLiteral("/logo.png")) ? 0 : 1;
}
