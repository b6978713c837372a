// The drivers and pictures behind the home screen's slow decoration.

#include "design/backdropimages.h"
#include "design/slowdrift.h"
#include "testhome.h"

#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

// Checks SlowDrift both as a plain function of time, through valueAt(), and live, through seek()
// and restart(); backdrops are rendered straight to a QImage, with no window.
class TestDecoration : public QObject
{
    Q_OBJECT

private slots:
    // The duration is one way: with the default ping-pong a full cycle takes 44000 ms, so 33000 is
    // halfway back. At 2200, a tenth of the time, less than a tenth of the distance may be
    // covered.
    void driftGoesThereAndBack()
    {
        SlowDrift drift;
        drift.setFrom(1.0);
        drift.setTo(1.08);
        drift.setDurationMs(22000);
        QCOMPARE(drift.valueAt(0), 1.0);
        QVERIFY(qAbs(drift.valueAt(11000) - 1.04) < 1e-9); // the curve is symmetric
        QCOMPARE(drift.valueAt(22000), 1.08);
        QVERIFY(qAbs(drift.valueAt(33000) - 1.04) < 1e-9);
        QCOMPARE(drift.valueAt(44000), 1.0);
        // Ease-in-out: slow at the ends.
        QVERIFY(drift.valueAt(2200) - 1.0 < 0.1 * 0.08);
    }

    void sawtoothWithEaseOut()
    {
        SlowDrift drift;
        // Without ping-pong the value jumps back: 2399 is close to the default end of 1, while
        // 2400 is already the start of the next run.
        drift.setPingPong(false);
        drift.setCurve(SlowDrift::EaseOut);
        drift.setDurationMs(2400);
        QCOMPARE(drift.valueAt(0), 0.0);
        QVERIFY(drift.valueAt(600) > 0.35); // ahead of a straight line (0.25)
        QVERIFY(qAbs(drift.valueAt(2399) - 1.0) < 1e-3);
        QCOMPARE(drift.valueAt(2400), 0.0); // starts again
    }

    // The shimmer's motion: a sweep, then a rest holding its end, then the next sweep.
    void sweepThenRest()
    {
        SlowDrift drift;
        drift.setPingPong(false);
        drift.setDurationMs(1170);
        // Sweep and rest add up to a period of 2600 ms. The end value holds from 1170 to 2599, and
        // 2600 + 585 is halfway through the second sweep.
        drift.setRestMs(1430);
        QCOMPARE(drift.valueAt(0), 0.0);
        QVERIFY(qAbs(drift.valueAt(585) - 0.5) < 1e-9);
        QCOMPARE(drift.valueAt(1170), 1.0);
        QCOMPARE(drift.valueAt(2000), 1.0);
        QCOMPARE(drift.valueAt(2599), 1.0);
        QCOMPARE(drift.valueAt(2600), 0.0);
        QVERIFY(qAbs(drift.valueAt(2600 + 585) - 0.5) < 1e-9);
    }

    void valueMovesInQuantumSteps()
    {
        SlowDrift drift;
        // Stopped, so that seek() alone moves the value.
        drift.setRunning(false);
        drift.setFrom(0);
        drift.setTo(100);
        drift.setDurationMs(1000);
        drift.setQuantum(10);
        QSignalSpy changed(&drift, &SlowDrift::valueChanged);
        // 201 seeks but ten signals: a seek that stays within the same step of 10 is silent. With
        // the default ping-pong, 1000 ms is the turning point at 100, not a jump back to 0.
        for (int ms = 0; ms <= 1000; ms += 5)
            drift.seek(ms);
        QCOMPARE(changed.count(), 10); // 0 -> 10 -> ... -> 100
        QCOMPARE(drift.value(), 100.0);
    }

    void oneShotHoldsItsEnd()
    {
        SlowDrift drift;
        drift.setRunning(false);
        drift.setPingPong(false);
        drift.setLoops(1);
        drift.setDurationMs(60);
        QSignalSpy finished(&drift, &SlowDrift::finished);
        drift.restart();
        QVERIFY(drift.running());
        QTRY_COMPARE(finished.count(), 1);
        QCOMPARE(drift.value(), 1.0);
        QVERIFY(!drift.running());
        // Longer than the 60 ms run, so a second loop would show as another finished signal.
        QTest::qWait(100);
        QCOMPARE(drift.value(), 1.0);
        QCOMPARE(finished.count(), 1);
    }

    void backdropCoversAndShades()
    {
        // A 400 x 100 picture, white on the left half, red on the right, shown 200 x 200.
        QTemporaryDir dir;
        // Scaled to cover 200 x 200 it becomes 800 x 200, of which the middle 200 columns are
        // kept. The colour change lands at x = 100, so column 50 is white and column 150 red.
        QImage source(400, 100, QImage::Format_RGB32);
        source.fill(Qt::white);
        for (int y = 0; y < 100; ++y)
            for (int x = 200; x < 400; ++x)
                source.setPixel(x, y, qRgb(255, 0, 0));
        const QString path = dir.filePath(QStringLiteral("wide picture #1.png"));
        QVERIFY(source.save(path));

        const QImage saver = BackdropProvider::render(QStringLiteral("saver"), path, QSize(200, 200));
        QCOMPARE(saver.size(), QSize(200, 200));
        QVERIFY(!saver.hasAlphaChannel());
        // Covered and centred: both halves are still there, cut at the middle.
        QVERIFY(qRed(saver.pixel(50, 100)) > qGreen(saver.pixel(50, 100)) - 5); // white, shaded
        QCOMPARE(qGreen(saver.pixel(150, 100)), 0);                              // red, shaded
        // Shaded black at 40 % at the top, 20 % in the middle, 55 % at the bottom.
        QVERIFY(qAbs(qGreen(saver.pixel(50, 0)) - 153) <= 3);
        // Black at 20 % leaves 255 * 0.8 = 204 of the white; likewise 0.6 gives 153 at the top and
        // 0.45 about 115 at the bottom.
        QVERIFY(qAbs(qGreen(saver.pixel(50, 100)) - 204) <= 3);
        QVERIFY(qAbs(qGreen(saver.pixel(50, 199)) - 115) <= 3);

        const QImage home = BackdropProvider::render(QStringLiteral("home"), path, QSize(200, 200));
        // Darker than saver: white comes down to 146 at the top and 67 at the bottom.
        QVERIFY(qAbs(qGreen(home.pixel(50, 0)) - int(255 * 0.7 * 0.82)) <= 3);
        QVERIFY(qAbs(qGreen(home.pixel(50, 199)) - int(255 * 0.7 * 0.38)) <= 3);
    }

    void backdropUrlsKeepThePath()
    {
        const QUrl url = Backdrop::url(QStringLiteral("home"), QStringLiteral("/srv/图片/a b#?.jpg"));
        QCOMPARE(url.scheme(), QStringLiteral("image"));
        QCOMPARE(url.host(), QStringLiteral("backdrop"));
        // What the image loader hands the provider.
        const QString id = url.toString(QUrl::RemoveScheme | QUrl::RemoveAuthority).mid(1);
        // The id is the kind, a slash and the encoded path, so the cut is at the first slash. Left
        // unencoded, # and ? would end the path early.
        QCOMPARE(QUrl::fromPercentEncoding(id.mid(id.indexOf('/') + 1).toUtf8()), QStringLiteral("/srv/图片/a b#?.jpg"));
        QVERIFY(Backdrop::url(QStringLiteral("home"), QString()).isEmpty());
    }

    // A file that is no picture and a missing file both give a null image, not a shaded blank one.
    void unreadablePictureGivesNothing()
    {
        QTemporaryDir dir;
        QFile broken(dir.filePath(QStringLiteral("broken.jpg")));
        QVERIFY(broken.open(QIODevice::WriteOnly));
        broken.write("not a picture");
        broken.close();
        QVERIFY(BackdropProvider::render(QStringLiteral("home"), broken.fileName(), QSize(100, 100)).isNull());
        QVERIFY(BackdropProvider::render(QStringLiteral("home"), dir.filePath(QStringLiteral("gone.jpg")), QSize(100, 100))
                    .isNull());
    }
};

QUIZMOOR_TEST_MAIN(TestDecoration)
#include "tst_decoration.moc"
