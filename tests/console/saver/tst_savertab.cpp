// The screen saver tab's object on its own with fake seams: the switch and times, the
// pictures (copy names, skipped and failed copies, deletion).

#include "../tabtesting.h"

#include "console/saver/saverlogic.h"
#include "core/settingkeys.h"
#include "core/sputil.h"

#include <QDateTime>
#include <QFileInfo>
#include <QRegularExpression>
#include <QtTest>

class TestSaverTab : public QObject, private TabTestFiles
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        const QString failure = openDatabase();
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }

    void init() { resetStores(); }

    void saverTimesAndSwitchAreSavedNotPushed()
    {
        TabFixture<SaverLogic> f;
        f.tab->toggleScreen(true);
        f.tab->updateScreenBackTime(180);
        f.tab->updateScreenSwitchTime(8);
        QCOMPARE(f.tab->isScreenOpen(), true);
        QCOMPARE(f.tab->screenBackTime(), 180);
        QCOMPARE(f.tab->screenSwitchTime(), 8);
        QCOMPARE(SpUtil::getIsScreenOpen(), true);
        QCOMPARE(SpUtil::getScreenBackTime(), qint64(180));
        QCOMPARE(SpUtil::getScreenSwitchTime(), qint64(8));
        QVERIFY(f.home.saverPushes.isEmpty());

        QCOMPARE(choiceLabels(SaverLogic::screenBackTimeChoices()),
                 (QStringList{"30 秒=30", "1 分钟=60", "3 分钟=180", "5 分钟=300"}));
        QCOMPARE(choiceLabels(SaverLogic::screenSwitchTimeChoices()),
                 (QStringList{"3 秒=3", "5 秒=5", "8 秒=8", "10 秒=10"}));
    }

    void saverPickNamesCopiesByOneStampAndIndex()
    {
        TabFixture<SaverLogic> f;
        SnackSpy snacks;
        const QString existing = source(QStringLiteral("existing.jpg"));
        SpUtil::saveStringList({existing});
        f.load(); // the list now holds one picture
        f.picker->answer = {m_sources.filePath(QStringLiteral("vanished.jpg")),
                            source(QStringLiteral("一 张.jpg"), "1"), source(QStringLiteral("two.PNG"), "2"),
                            source(QStringLiteral("three"), "3")};
        const qint64 before = QDateTime::currentMSecsSinceEpoch();
        f.tab->pickScreenSaverImages();
        QVERIFY(waitForSnacks(snacks, 1));
        QCOMPARE(snacks.lastTitle(), QStringLiteral("上传成功"));
        QCOMPARE(snacks.lastMessage(), QStringLiteral("已添加 3 张屏保图片"));
        QCOMPARE(f.picker->requests.last().multiple, true);

        const QStringList images = f.tab->saverImages();
        QCOMPARE(images.size(), 4);
        QCOMPARE(images[0], existing);
        const QString stamp = QFileInfo(images[1]).fileName().section('_', 1, 1);
        QVERIFY(stamp.toLongLong() >= before);
        const QStringList names{QFileInfo(images[1]).fileName(), QFileInfo(images[2]).fileName(),
                                QFileInfo(images[3]).fileName()};
        QCOMPARE(names,
                 (QStringList{"saver_" + stamp + "_0.jpg", "saver_" + stamp + "_1.PNG", "saver_" + stamp + "_2"}));
        QCOMPARE(readFile(images[2]), pictureBytes("2"));
        QCOMPARE(QFileInfo(images[1]).absolutePath(), documentsFolder(QStringLiteral("screensavers")));
        QCOMPARE(SpUtil::getStringList(), images);
        QCOMPARE(f.home.saverPushes.size(), 1);
        QCOMPARE(f.home.saverPushes.last(), images);
    }

    void saverPickWithNothingLeftOrCancelledShowsNothing()
    {
        TabFixture<SaverLogic> f;
        SnackSpy snacks;
        f.tab->pickScreenSaverImages(); // cancelled
        f.picker->answer = {m_sources.filePath(QStringLiteral("gone1.jpg"))};
        f.tab->pickScreenSaverImages(); // every file vanished
        QTest::qWait(100);
        QCOMPARE(snacks.count(), 0);
        QVERIFY(f.tab->saverImages().isEmpty());
        QVERIFY(f.home.saverPushes.isEmpty());
    }

    void saverPickFailureListsNothing()
    {
        TabFixture<SaverLogic> f;
        SnackSpy snacks;
        // The second source cannot be copied (a folder): the first copy is not listed
        // and not left behind.
        const QString folderSource = m_sources.filePath(QStringLiteral("folder.jpg"));
        QVERIFY(QDir().mkpath(folderSource));
        f.picker->answer = {source(QStringLiteral("fine.jpg")), folderSource};
        f.tab->pickScreenSaverImages();
        QVERIFY(waitForSnacks(snacks, 1));
        QCOMPARE(snacks.lastTitle(), QStringLiteral("上传失败"));
        QCOMPARE(snacks.lastMessage(), QStringLiteral("图片保存失败，请重试"));
        QCOMPARE(snacks.lastBackground(), QColor(0xDC3545));
        QVERIFY(f.tab->saverImages().isEmpty());
        QVERIFY(!SpUtil::getStringList());
        QVERIFY(QDir(documentsFolder(QStringLiteral("screensavers"))).isEmpty());

        // The folder cannot be made.
        QDir(documentsFolder(QStringLiteral("screensavers"))).removeRecursively();
        QVERIFY(writeFile(documentsFolder(QStringLiteral("screensavers"))));
        f.picker->answer = {source(QStringLiteral("fine.jpg"))};
        f.tab->pickScreenSaverImages();
        QVERIFY(waitForSnacks(snacks, 2));
        QCOMPARE(snacks.lastTitle(), QStringLiteral("上传失败"));
        QVERIFY(f.tab->saverImages().isEmpty());
        QVERIFY(f.home.saverPushes.isEmpty());
    }

    // A pick still copying when the console is left ends after a reopened console loaded
    // the list: that console shows the new pictures and its next change keeps them.
    void saverPickEndingAfterAReturnIsKeptByTheNextConsole()
    {
        const QString existing = source(QStringLiteral("existing.jpg"));
        SpUtil::saveStringList({existing});
        SnackSpy snacks;
        FakeHome *home = FakeHome::registerLive();
        auto first = std::make_unique<TabFixture<SaverLogic>>(ConsoleFixture::registryHome);
        first->picker->answer = {source(QStringLiteral("late.jpg"))};
        first->tab->pickScreenSaverImages(); // now copying
        first->leave();
        first.reset();
        TabFixture<SaverLogic> second(ConsoleFixture::registryHome); // loads the list before the copy is done
        QCOMPARE(second.tab->saverImages(), QStringList{existing});

        QVERIFY(waitForSnacks(snacks, 1));
        QCOMPARE(snacks.lastTitle(), QStringLiteral("上传成功"));
        const QStringList both = SpUtil::getStringList().value_or(QStringList());
        QCOMPARE(both.size(), 2);
        QCOMPARE(second.tab->saverImages(), both);

        second.tab->deleteScreenSaverImage(existing);
        QVERIFY(waitForSnacks(snacks, 2));
        QCOMPARE(SpUtil::getStringList(), QStringList{both[1]});
        QCOMPARE(second.tab->saverImages(), QStringList{both[1]});
        QCOMPARE(home->saverPushes.last(), QStringList{both[1]});
    }

    // A picked file that the program could not show is refused before anything is copied.
    void deletingRemovesTheEntryAndOnlyTheConsolesOwnCopy()
    {
        TabFixture<SaverLogic> f;
        SnackSpy snacks;
        f.picker->answer = {source(QStringLiteral("a.jpg")), source(QStringLiteral("b.jpg"))};
        f.tab->pickScreenSaverImages();
        QVERIFY(waitForSnacks(snacks, 1));
        const QStringList copies = f.tab->saverImages();
        QCOMPARE(copies.size(), 2);
        // The operator's own file named in the list (an older version stored such paths).
        const QString own = source(QStringLiteral("own.jpg"));
        SaverLogic::persistSaverImages(
            [&](QStringList &images) {
                images = copies + QStringList{own, copies[1]};
            },
            &f.home);

        f.tab->deleteScreenSaverImage(copies[0]);
        QVERIFY(waitForSnacks(snacks, 2));
        QCOMPARE(snacks.lastTitle(), QStringLiteral("已移除"));
        QCOMPARE(snacks.lastMessage(), QStringLiteral("该图片已从屏保中删除"));
        QCOMPARE(snacks.lastBackground(), QColor(0x16191F));
        QVERIFY(!QFileInfo::exists(copies[0]));
        QCOMPARE(f.tab->saverImages(), (QStringList{copies[1], own, copies[1]}));
        QCOMPARE(SpUtil::getStringList(), f.tab->saverImages());
        QCOMPARE(f.home.saverPushes.last(), f.tab->saverImages());

        // Named twice: the first entry goes, the file stays for the other.
        f.tab->deleteScreenSaverImage(copies[1]);
        QVERIFY(waitForSnacks(snacks, 3));
        QCOMPARE(f.tab->saverImages(), (QStringList{own, copies[1]}));
        QVERIFY(QFileInfo::exists(copies[1]));

        // Not the console's copy: the entry goes, the file stays.
        f.tab->deleteScreenSaverImage(own);
        QVERIFY(waitForSnacks(snacks, 4));
        QVERIFY(QFileInfo::exists(own));

        // Already removed by hand: the entry goes and it says so.
        QVERIFY(QFile::remove(copies[1]));
        f.tab->deleteScreenSaverImage(copies[1]);
        QVERIFY(waitForSnacks(snacks, 5));
        QCOMPARE(snacks.lastTitle(), QStringLiteral("已移除"));
        QVERIFY(f.tab->saverImages().isEmpty());
        QCOMPARE(SpUtil::getStringList(), QStringList());
    }
};

QUIZMOOR_TEST_MAIN(TestSaverTab)
#include "tst_savertab.moc"
