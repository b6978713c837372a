// The picture copies and thumbnails the appearance and screen saver tabs share: copy
// names never collide, what cannot be shown gives no image, and neither tab keeps a pick
// that is no picture.

#include "../tabtesting.h"

#include "console/appearance/appearancelogic.h"
#include "console/pictures/picturecopies.h"
#include "console/pictures/picturethumbs.h"
#include "console/saver/saverlogic.h"
#include "core/sputil.h"
#include "design/backdropimages.h"

#include <QDateTime>
#include <QFileInfo>
#include <QRegularExpression>
#include <QtTest>

// Each private slot is run by Qt Test as a test of its own, and a slot ending in _data supplies
// the rows for the slot of the same name. The tests call the copy and render functions directly
// first, then drive the two tabs through fake pickers, so a failure in the tab tests alone points
// to the tabs rather than to the shared functions.
class TestPictures : public QObject, private TabTestFiles
{
    Q_OBJECT

private slots:
    // openDatabase() reports failure as text and success as an empty string. A failed check here
    // makes Qt Test skip every test, since none can work without the stores.
    void initTestCase()
    {
        const QString failure = openDatabase();
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }

    // Qt Test calls this before each data row too, so a value stored by one row cannot reach the
    // "nothing stored" checks of the next.
    void init() { resetStores(); }

    void copiesInOneMillisecondNeverCollide()
    {
        const QString folder = documentsFolder(QStringLiteral("backgrounds"));
        const QString a = source(QStringLiteral("a.jpg"), "first");
        const QString b = source(QStringLiteral("b.jpg"), "second");
        // Stamps later than any this run handed out so far.
        const qint64 t = QDateTime::currentMSecsSinceEpoch() + 1000000000;
        // Both calls pass the same t, as two picks within one millisecond would.
        const auto first =
            PictureCopies::copyInto(folder, QStringLiteral("bg_"), PictureCopies::Naming::single, {a}, t);
        const auto second =
            PictureCopies::copyInto(folder, QStringLiteral("bg_"), PictureCopies::Naming::single, {b}, t);
        QVERIFY(first.ok && second.ok);
        // The first caller gets t unchanged. For the second only a different name is required, not
        // a particular one.
        QCOMPARE(QFileInfo(first.copies.value(0)).fileName(), "bg_" + QString::number(t) + ".jpg");
        QVERIFY(first.copies.value(0) != second.copies.value(0));
        // Reading both files back shows that the second copy did not replace the content of the
        // first.
        QCOMPARE(readFile(first.copies.value(0)), pictureBytes("first"));
        QCOMPARE(readFile(second.copies.value(0)), pictureBytes("second"));

        // A file left by another run with that stamp is never overwritten either.
        const QString saverFolder = documentsFolder(QStringLiteral("screensavers"));
        QVERIFY(QDir().mkpath(saverFolder));
        // The older file ends in _0.png while the first new copy ends in _0.jpg, so the full names
        // would differ even with equal stamps. The test still demands a later stamp.
        const QString older = QDir(saverFolder).filePath("saver_" + QString::number(t) + "_0.png");
        QVERIFY(writeFile(older, "older"));
        const auto third =
            PictureCopies::copyInto(saverFolder, QStringLiteral("saver_"), PictureCopies::Naming::indexed, {a, b}, t);
        QVERIFY(third.ok);
        QCOMPARE(third.copies.size(), 2);
        // section('_', 1, 1) takes the part between the two underscores: "saver_123_0.jpg" gives
        // "123". Text that is no number would convert to 0 and fail the next check.
        const QString stamp = QFileInfo(third.copies[0]).fileName().section('_', 1, 1);
        QVERIFY(stamp.toLongLong() > t);
        // Copies of one pick share a stamp and differ by index; each keeps its source's extension.
        QCOMPARE(QFileInfo(third.copies[1]).fileName(), "saver_" + stamp + "_1.jpg");
        QCOMPARE(readFile(older), "older");
    }

    // Pictures as operators pick them: whatever cannot be shown gives no image (the tile,
    // the home screen and the saver then show their fallback), and nothing is decoded at a
    // size that could exhaust memory.
    void badPicturesGiveNothingGoodOnesShow_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("shows");
        // 64 x 36 has the same 16:9 shape as the 160 x 90 and 320 x 180 asked for below, so the
        // expected sizes do not depend on how another shape would be fitted.
        QImage small(64, 36, QImage::Format_RGB32);
        small.fill(QColor(0x2E64F0));
        QByteArray png;
        {
            QBuffer buffer(&png);
            buffer.open(QIODevice::WriteOnly);
            small.save(&buffer, "PNG");
        }
        QTest::newRow("not a picture") << "notes.jpg" << QByteArray("not a picture") << false;
        QTest::newRow("0 bytes") << "empty.png" << QByteArray() << false;
        // At four bytes a pixel, 20000 x 20000 would need 1.6 billion bytes.
        QTest::newRow("20000 x 20000") << "huge.png" << pngDeclaring(20000, 20000) << false;
        // An empty name tells the test to use a path where no file was written.
        QTest::newRow("vanished") << "" << QByteArray() << false;
        QTest::newRow("Chinese name with spaces") << "我的 图片 1.png" << png << true;
    }

    void badPicturesGiveNothingGoodOnesShow()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        QFETCH(bool, shows);
        const QString path =
            name.isEmpty() ? m_sources.filePath(QStringLiteral("gone 已删除.jpg")) : rawSource(name, content);
        const QImage thumb = PictureThumbProvider::render(path, QSize(160, 90), 9);
        const QImage saver = BackdropProvider::render(QStringLiteral("saver"), path, QSize(320, 180));
        // A default QSize is invalid, so there is no target to scale down to; the huge picture
        // must be refused on this path as well.
        const QImage whole = BackdropProvider::render(QStringLiteral("home"), path, QSize()); // no size asked
        QCOMPARE(!thumb.isNull(), shows);
        QCOMPARE(!saver.isNull(), shows);
        QCOMPARE(!whole.isNull(), shows);
        if (shows) {
            QCOMPARE(thumb.size(), QSize(160, 90));
            QCOMPARE(saver.size(), QSize(320, 180));
        }
    }

    void picksThatAreNoPictureAreRefused_data()
    {
        QTest::addColumn<bool>("saver");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("saver: renamed text") << true << "notes.jpg" << QByteArray("not a picture");
        QTest::newRow("saver: empty") << true << "empty.png" << QByteArray();
        QTest::newRow("saver: too large to decode") << true << "huge.png" << pngDeclaring(20000, 20000);
        QTest::newRow("background: renamed text") << false << "notes.png" << QByteArray("not a picture");
        QTest::newRow("background: too large to decode") << false << "huge.png" << pngDeclaring(20000, 20000);
    }
    // Both tabs are built for every row, though only one is driven. That lets the closing checks
    // cover both without branching, and shows that the idle tab stored and pushed nothing.
    void picksThatAreNoPictureAreRefused()
    {
        QFETCH(bool, saver);
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        TabFixture<SaverLogic> saverTab;
        TabFixture<AppearanceLogic> appearanceTab;
        FakePicker &picker = saver ? *saverTab.picker : *appearanceTab.picker;
        SnackSpy snacks;
        const QString folder = documentsFolder(saver ? QStringLiteral("screensavers") : QStringLiteral("backgrounds"));
        // With a good picture in the same pick: nothing of it is kept either.
        picker.answer = {source(QStringLiteral("good.png")), rawSource(name, content)};
        if (saver)
            saverTab.tab->pickScreenSaverImages();
        else {
            // The background case is a pick of one file: mid(1) drops good.png and leaves only the
            // bad one.
            picker.answer = picker.answer.mid(1);
            appearanceTab.tab->pickAndSaveImage();
        }
        // The pick finishes later than the call returns, so the state is examined only once its
        // message has appeared.
        QVERIFY(waitForSnacks(snacks, 1));
        QCOMPARE(snacks.lastTitle(), QStringLiteral("上传失败"));
        QCOMPARE(snacks.lastMessage(), QStringLiteral("图片保存失败，请重试"));
        // For the saver rows this covers good.png too: it must be absent from the disk, not merely
        // from the list.
        QVERIFY(QDir(folder).isEmpty());
        QVERIFY(saverTab.tab->saverImages().isEmpty());
        // The getter returns an optional: no value means the list was never saved, which is
        // stricter than an empty list.
        QVERIFY(!SpUtil::getStringList());
        QVERIFY(!SpUtil::getCurrentBG());
        QVERIFY(saverTab.home.saverPushes.isEmpty());
        QCOMPARE(appearanceTab.home.bgUpdates, 0);
    }
};

QUIZMOOR_TEST_MAIN(TestPictures)
#include "tst_pictures.moc"
