// The appearance tab's object on its own with fake seams: the built-in and uploaded
// background, the title and the visitor screens' text size.

#include "../tabtesting.h"

#include "console/appearance/appearancelogic.h"
#include "core/sputil.h"
#include "core/visitortextsize.h"

#include <QDateTime>
#include <QFileInfo>
#include <QRegularExpression>
#include <QtTest>

// Each test builds its own TabFixture and drives the tab through it, then compares three places
// that must agree: the stored setting, the notice shown and the number of updates the fake home
// received. Work that involves the picker finishes later, so those tests wait for the notice
// before they look at the results.
class TestAppearanceTab : public QObject, private TabTestFiles
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        const QString failure = openDatabase();
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }

    // QtTest runs this before every data row as well as every plain test, so checks that a setting
    // is still unset hold for each row and not just for the first.
    void init() { resetStores(); }

    void builtInBackgroundIsSavedAnnouncedAndPushed()
    {
        TabFixture<AppearanceLogic> f;
        SnackSpy snacks;
        for (int round = 1; round <= 2; ++round) { // the current tile again: saved and said again
            f.tab->updateBackground(QStringLiteral("assets/images/3.jpg"));
            QCOMPARE(f.tab->currentBG(), QStringLiteral("assets/images/3.jpg"));
            QCOMPARE(SpUtil::getCurrentBG(), QStringLiteral("assets/images/3.jpg"));
            // One notice for each call: the count is 1 after the first round and 2 after the
            // second, so a skipped or doubled notice fails here.
            QCOMPARE(snacks.count(), round);
            QCOMPARE(snacks.lastTitle(), QStringLiteral("设置成功"));
            QCOMPARE(snacks.lastMessage(), QStringLiteral("答题背景已更新"));
            QCOMPARE(f.home.bgUpdates, round);
        }
    }

    void uploadedBackgroundKeepsTheExtensionCase_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("extension");
        QTest::newRow("upper case") << "photo.PNG"
                                    << ".PNG";
        QTest::newRow("lower case") << "photo.jpg"
                                    << ".jpg";
        QTest::newRow("none") << "photo"
                              << "";
        QTest::newRow("spaces and Chinese") << "我的 照片 1.Jpeg"
                                            << ".Jpeg";
        // The extension starts at the last dot, so "a.b.png" gives ".png" and not ".b.png".
        QTest::newRow("two dots") << "a.b.png"
                                  << ".png";
        // A leading dot belongs to the name and starts no extension, so the copy gets none.
        QTest::newRow("dot file") << ".hidden"
                                  << "";
    }
    void uploadedBackgroundKeepsTheExtensionCase()
    {
        QFETCH(QString, name);
        QFETCH(QString, extension);
        TabFixture<AppearanceLogic> f;
        SnackSpy snacks;
        // The contents are made from the row's file name, so the comparison below can tell this
        // row's copy from one left by another row.
        f.picker->answer = {source(name, "bytes of " + name)};
        // Taken before the pick and again after the notice, so the time in the copy's name must
        // fall between the two.
        const qint64 before = QDateTime::currentMSecsSinceEpoch();
        f.tab->pickAndSaveImage();
        QVERIFY(waitForSnacks(snacks, 1));
        const qint64 after = QDateTime::currentMSecsSinceEpoch();
        QCOMPARE(snacks.lastTitle(), QStringLiteral("成功"));
        QCOMPARE(snacks.lastMessage(), QStringLiteral("背景图片已更新"));

        const QString path = f.tab->currentBG();
        QCOMPARE(QFileInfo(path).absolutePath(), documentsFolder(QStringLiteral("backgrounds")));
        // The extension is escaped because its dot would otherwise match any character.
        // "photo.PNG" gives ^bg_(\d+)\.PNG$, which refuses ".png"; a name without an extension
        // gives ^bg_(\d+)$, so not even a trailing dot may follow the digits.
        const QRegularExpression pattern(QStringLiteral("^bg_(\\d+)") + QRegularExpression::escape(extension) + "$");
        const auto match = pattern.match(QFileInfo(path).fileName());
        QVERIFY2(match.hasMatch(), qPrintable(path));
        QVERIFY(match.captured(1).toLongLong() >= before && match.captured(1).toLongLong() <= after);
        QCOMPARE(readFile(path), pictureBytes("bytes of " + name));
        QCOMPARE(SpUtil::getCurrentBG(), path);
        QCOMPARE(f.home.bgUpdates, 1);
        QCOMPARE(f.picker->requests.size(), 1);
        QCOMPARE(f.picker->requests.first().multiple, false);
    }

    void backgroundPickCancelledOrFailedChangesNothing()
    {
        TabFixture<AppearanceLogic> f;
        SnackSpy snacks;
        f.tab->pickAndSaveImage(); // cancelled
        // There is no event to wait for when nothing should happen, so a late notice is given 50
        // ms to turn up.
        QTest::qWait(50);
        QCOMPARE(snacks.count(), 0);

        // A picked file that is gone by now (a removed drive).
        f.picker->answer = {m_sources.filePath(QStringLiteral("gone.jpg"))};
        f.tab->pickAndSaveImage();
        QVERIFY(waitForSnacks(snacks, 1));
        QCOMPARE(snacks.lastTitle(), QStringLiteral("上传失败"));
        QCOMPARE(snacks.lastBackground(), QColor(0xDC3545));

        // The folder cannot be made: a file stands where it should be.
        QVERIFY(QDir(documentsFolder(QStringLiteral("backgrounds"))).removeRecursively());
        // A plain file now has the folder's name, so creating the folder fails. The folder had to
        // be removed first, as an earlier test may have made it.
        QVERIFY(writeFile(documentsFolder(QStringLiteral("backgrounds"))));
        f.picker->answer = {source(QStringLiteral("ok.jpg"))};
        f.tab->pickAndSaveImage();
        QVERIFY(waitForSnacks(snacks, 2));
        QCOMPARE(snacks.lastTitle(), QStringLiteral("上传失败"));

        // After a cancel and two failures the tab still shows its default picture, and the setting
        // is unset rather than holding that default.
        QCOMPARE(f.tab->currentBG(), QStringLiteral("assets/images/1.jpg"));
        QVERIFY(!SpUtil::getCurrentBG());
        QCOMPARE(f.home.bgUpdates, 0);
    }

    void backgroundCopiedWhileTheConsoleIsLeftStillApplies()
    {
        TabFixture<AppearanceLogic> f(ConsoleFixture::registryHome);
        // The test keeps its own pointer to this home, because the update is counted after the
        // console has been left.
        FakeHome *home = FakeHome::registerLive();
        SnackSpy snacks;
        f.picker->answer = {source(QStringLiteral("late.png"))};
        f.tab->pickAndSaveImage(); // now waiting for the copy
        f.leave();
        QVERIFY(waitForSnacks(snacks, 1));
        QCOMPARE(snacks.lastTitle(), QStringLiteral("成功"));
        // With nothing stored, value_or gives an empty string, which fails the check instead of
        // reading an empty optional.
        QVERIFY(SpUtil::getCurrentBG().value_or(QString()).endsWith(QStringLiteral(".png")));
        QCOMPARE(home->bgUpdates, 1);
    }

    void titleIsTrimmedSavedAndPushed_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        QTest::newRow("spaces around") << "  新的标题 "
                                       << "新的标题";
        QTest::newRow("only spaces") << "   "
                                     << "";
        QTest::newRow("empty") << ""
                               << "";
    }
    void titleIsTrimmedSavedAndPushed()
    {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        TabFixture<AppearanceLogic> f;
        SnackSpy snacks;
        f.tab->titleController()->setText(typed);
        QVERIFY(!SpUtil::getShowTitle()); // typing alone saves nothing
        f.tab->updateTitle();
        // An empty title is stored as a value: an unset setting would not equal "", so the rows
        // with spaces or nothing typed also prove that a save took place.
        QCOMPARE(SpUtil::getShowTitle(), stored);
        QCOMPARE(snacks.lastTitle(), QStringLiteral("设置成功"));
        QCOMPARE(snacks.lastMessage(), QStringLiteral("标题已更新"));
        QCOMPARE(f.home.titleUpdates, 1);
    }

    // 标准 / 大 / 特大: shown from the store, saved, announced and applied to the visitor
    // screens at once; a level out of range is kept to the choices.
    void textSizeIsSavedAndApplied()
    {
        TabFixture<AppearanceLogic> f;
        SnackSpy snacks;
        QCOMPARE(f.tab->textSize(), 0);
        QVariantList labels;
        for (const QVariant &choice : AppearanceLogic::textSizeChoices())
            labels << choice.toMap().value(QStringLiteral("label"));
        QCOMPARE(labels, (QVariantList{QStringLiteral("标准"), QStringLiteral("大"), QStringLiteral("特大")}));

        // The spy is made before the change and sees one signal for the step from 0 to 2.
        QSignalSpy applied(VisitorTextSize::instance(), &VisitorTextSize::changed);
        f.tab->updateTextSize(2);
        QCOMPARE(f.tab->textSize(), 2);
        QCOMPARE(SpUtil::getTextSize(), 2);
        QCOMPARE(snacks.lastTitle(), QStringLiteral("设置成功"));
        QCOMPARE(snacks.lastMessage(), QStringLiteral("字体大小已更新"));
        QCOMPARE(applied.count(), 1);
        QCOMPARE(VisitorTextSize::instance()->level(), 2);

        // 5 lies beyond the three choices; with 2 stored beforehand, the store must still read 2.
        f.tab->updateTextSize(5);
        QCOMPARE(SpUtil::getTextSize(), 2);
        TabFixture<AppearanceLogic> again; // a later visit shows what is stored
        QCOMPARE(again.tab->textSize(), 2);

        // The level lives in one instance shared by the whole program, so this checks the way down
        // and also leaves it at standard size.
        f.tab->updateTextSize(0);
        QCOMPARE(VisitorTextSize::instance()->level(), 0);
    }
};

QUIZMOOR_TEST_MAIN(TestAppearanceTab)
#include "tst_appearancetab.moc"
