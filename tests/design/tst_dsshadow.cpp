// Shadow images: a nine-patch stretched to a box's size must draw the same pixels as the
// box's own blurred shape, for long and short boxes alike; ids from outside are checked.

#include "design/dsshadowrenderer.h"
#include "testhome.h"

#include <QGuiApplication>
#include <QPainter>
#include <QtTest>

using namespace DsShadowRenderer;

namespace {

// Draws the pieces of a layer onto a canvas whose origin is the box's top left corner
// moved by `origin`.
void drawPieces(QImage &canvas, const QList<Piece> &list, const QImage &src, QPointF origin)
{
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    for (const Piece &piece : list)
        painter.drawImage(piece.target.translated(origin), src, piece.source);
}

// Draws a patch behind a box of width x height, without offset, on a canvas just as large
// as the shadow.
QImage drawNinePatch(const Patch &p, int width, int height)
{
    const int e = p.extent;
    QImage out(width + 2 * e, height + 2 * e, QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::transparent);
    drawPieces(out, pieces(p, width, height, 0, 0, false), image(p.key), QPointF(e, e));
    return out;
}

int maxDifference(const QImage &a, const QImage &b)
{
    int worst = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb pa = a.pixel(x, y);
            const QRgb pb = b.pixel(x, y);
            worst = std::max({worst, std::abs(qAlpha(pa) - qAlpha(pb)), std::abs(qRed(pa) - qRed(pb)),
                              std::abs(qGreen(pa) - qGreen(pb)), std::abs(qBlue(pa) - qBlue(pb))});
        }
    return worst;
}

} // namespace

class TestDsShadow : public QObject
{
    Q_OBJECT
private slots:
    void ninePatchMatchesTheBlurredBox_data()
    {
        QTest::addColumn<QColor>("color");
        QTest::addColumn<qreal>("blur");
        QTest::addColumn<qreal>("radius");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");

        QTest::newRow("card, near layer") << QColor::fromRgba(0x0A101828) << 2.0 << 18.0 << 300 << 120;
        QTest::newRow("card, far layer") << QColor::fromRgba(0x08000000) << 8.0 << 18.0 << 300 << 120;
        QTest::newRow("dialog") << QColor::fromRgba(0x29101828) << 48.0 << 24.0 << 420 << 300;
        QTest::newRow("primary md button (short axis)") << QColor::fromRgba(0x382E64F0) << 12.0 << 10.0 << 160 << 44;
        QTest::newRow("primary hover, narrow") << QColor::fromRgba(0x572E64F0) << 18.0 << 10.0 << 60 << 36;
        QTest::newRow("toggle knob") << QColor::fromRgba(0x1F000000) << 4.0 << 11.0 << 22 << 22;
        QTest::newRow("segment item") << QColor::fromRgba(0x08000000) << 8.0 << 8.0 << 98 << 36;
    }
    void ninePatchMatchesTheBlurredBox()
    {
        QFETCH(QColor, color);
        QFETCH(qreal, blur);
        QFETCH(qreal, radius);
        QFETCH(int, width);
        QFETCH(int, height);

        const Patch p = patchFor(color, blur, radius, width, height);
        Key exact = p.key;
        exact.boxWidth = width;
        exact.boxHeight = height;
        const QImage direct = image(exact);
        const QImage stretched = drawNinePatch(p, width, height);
        QCOMPARE(stretched.size(), direct.size());
        QVERIFY2(maxDifference(stretched, direct) <= 1, qPrintable(QString::number(maxDifference(stretched, direct))));
        // The image is small: it does not grow with a long box.
        QVERIFY(image(p.key).width() <= std::max(width, 2 * (int(std::ceil(radius)) + p.extent) + 1) + 2 * p.extent);
    }

    void shadowIsSoftAndCentredOnTheBox()
    {
        const Patch p = patchFor(QColor::fromRgba(0x29101828), 48, 24, 420, 300);
        Key exact = p.key;
        exact.boxWidth = 420;
        exact.boxHeight = 300;
        const QImage img = image(exact);
        const int e = p.extent;
        // Full strength deep inside, fading towards the image's edge, nothing at the edge.
        QCOMPARE(qAlpha(img.pixel(e + 210, e + 150)), 0x29);
        QVERIFY(qAlpha(img.pixel(e + 210, e - 10)) < qAlpha(img.pixel(e + 210, e + 10)));
        QCOMPARE(qAlpha(img.pixel(0, e + 150)), 0);
        // Symmetric: the offset is the caller's business.
        QCOMPARE(img.pixel(e - 20, e + 150), img.pixel(e + 420 + 19, e + 150));
    }

    // A hollow layer leaves out the middle only where the opaque box above hides it: the
    // picture with the box drawn over it is the same either way.
    void hollowLeavesOutOnlyWhatTheBoxHides_data()
    {
        QTest::addColumn<qreal>("blur");
        QTest::addColumn<qreal>("radius");
        QTest::addColumn<QSize>("box");
        QTest::addColumn<QPointF>("offset");
        QTest::addColumn<int>("expectedPieces");

        QTest::newRow("home card, far layer") << 64.0 << 24.0 << QSize(460, 560) << QPointF(0, 24) << 8;
        QTest::newRow("home card, near layer") << 12.0 << 24.0 << QSize(460, 560) << QPointF(0, 4) << 8;
        QTest::newRow("dialog") << 48.0 << 24.0 << QSize(420, 300) << QPointF(0, 24) << 8;
        QTest::newRow("logo disc") << 18.0 << 42.0 << QSize(84, 84) << QPointF(0, 6) << 8;
        QTest::newRow("offset past the box's edge") << 4.0 << 10.0 << QSize(200, 60) << QPointF(0, 40) << 9;
        QTest::newRow("offset into a corner") << 2.0 << 18.0 << QSize(300, 120) << QPointF(30, 30) << 9;
    }
    void hollowLeavesOutOnlyWhatTheBoxHides()
    {
        QFETCH(qreal, blur);
        QFETCH(qreal, radius);
        QFETCH(QSize, box);
        QFETCH(QPointF, offset);
        QFETCH(int, expectedPieces);

        const QColor color = QColor::fromRgba(0x40000000);
        const Patch p = patchFor(color, blur, radius, box.width(), box.height());
        const QList<Piece> hollow = pieces(p, box.width(), box.height(), offset.x(), offset.y(), true);
        QCOMPARE(hollow.size(), expectedPieces);

        const int margin = p.extent + 40;
        const QPointF origin(margin, margin);
        const auto render = [&](bool leaveOut) {
            QImage canvas(box.width() + 2 * margin, box.height() + 2 * margin, QImage::Format_ARGB32_Premultiplied);
            canvas.fill(Qt::transparent);
            drawPieces(canvas, pieces(p, box.width(), box.height(), offset.x(), offset.y(), leaveOut), image(p.key),
                       origin);
            QPainter painter(&canvas);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(Qt::NoPen);
            painter.setBrush(Qt::white);
            painter.drawRoundedRect(QRectF(origin, QSizeF(box)), radius, radius);
            return canvas;
        };
        QCOMPARE(maxDifference(render(true), render(false)), 0);
    }

    void idsRoundTripAndHostileIdsAreRefused()
    {
        const Patch p = patchFor(QColor::fromRgba(0x382E64F0), 12, 10, 160, 44);
        Key parsed;
        QVERIFY(Key::parse(p.key.id(), &parsed));
        QCOMPARE(parsed.id(), p.key.id());

        for (const char *bad : {"", "zz/1/2/3/4", "ff000000/12/10/100", "ff000000/12/10/100000/50",
                                "ff000000/-1/10/10/10", "ff000000/12/10/0/10", "ff000000/1e9/10/10/10"})
            QVERIFY2(!Key::parse(QString::fromLatin1(bad), &parsed), bad);
    }
};

QUIZMOOR_TEST_MAIN(TestDsShadow)
#include "tst_dsshadow.moc"
