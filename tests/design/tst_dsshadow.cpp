// Shadow images: a nine-patch stretched to a box's size must draw the same pixels as the
// box's own blurred shape, for long and short boxes alike; ids from outside are checked.

#include "design/dsshadowrenderer.h"
#include "testhome.h"

#include <QGuiApplication>
#include <QPainter>
#include <QtTest>

using namespace DsShadowRenderer;

namespace {

// Draws a patch the way BorderImage does: corners as they are, edges and centre stretched.
QImage drawNinePatch(const Patch &p, int width, int height)
{
    const QImage src = image(p.key);
    const int e = p.extent;
    const int W = width + 2 * e;
    const int H = height + 2 * e;
    QImage out(W, H, QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::transparent);
    QPainter painter(&out);
    const int sx[4] = {0, p.borderX, src.width() - p.borderX, src.width()};
    const int sy[4] = {0, p.borderY, src.height() - p.borderY, src.height()};
    const int dx[4] = {0, p.borderX, W - p.borderX, W};
    const int dy[4] = {0, p.borderY, H - p.borderY, H};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            const QRect s(sx[i], sy[j], sx[i + 1] - sx[i], sy[j + 1] - sy[j]);
            const QRect d(dx[i], dy[j], dx[i + 1] - dx[i], dy[j + 1] - dy[j]);
            if (!s.isEmpty() && !d.isEmpty())
                painter.drawImage(d, src, s);
        }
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
