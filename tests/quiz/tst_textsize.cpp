// The visitor screens (home, quiz, result) at every text size and at the window sizes a
// station has: nothing cut off or spilling out of its card, everything reachable by
// scrolling, larger touch targets as the size grows, and 标准 drawn at the designed sizes.

#include "bank/bankpicture.h"
#include "bank/questiondbservice.h"
#include "core/controllerregistry.h"
#include "core/router.h"
#include "core/settingsstore.h"
#include "core/sputil.h"
#include "core/visitortextsize.h"
#include "home/splashlogic.h"
#include "quiz/quizlogic.h"
#include "quizfixtures.h"
#include "shell/appui.h"
#include "shell/routes.h"
#include "testhome.h"

#include <QBuffer>
#include <QFont>
#include <QCoro/QCoroTask>
#include <QImage>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

namespace {

using quizfixtures::question;

// Every shown text (labels, icons) under root, each with its box in root's coordinates.
void collectTexts(QQuickItem *item, QList<QQuickItem *> &out)
{
    // The whole branch is skipped, since a child of a hidden or fully transparent item cannot be
    // seen either. Text that is still fading in counts as soon as its opacity is above 0.
    if (!item->isVisible() || item->opacity() <= 0)
        return;
    // Matching by class name avoids the need for Qt's private header for the text item.
    if (item->inherits("QQuickText"))
        out << item;
    for (QQuickItem *child : item->childItems())
        collectTexts(child, out);
}

// What of root's texts is cut off (elided, lines dropped) or lies outside root's box.
QStringList clippedTexts(QQuickItem *root)
{
    QList<QQuickItem *> texts;
    collectTexts(root, texts);
    QStringList faults;
    for (QQuickItem *text : texts) {
        const QRectF box = text->mapRectToItem(root, QRectF(0, 0, text->width(), text->height()));
        const QString name = text->property("text").toString().left(16);
        if (text->property("truncated").toBool())
            faults << QStringLiteral("cut off: ") + name;
        // A long word that cannot wrap is painted past the item's width without being marked as
        // truncated, so the painted width is compared as well. One pixel is allowed for fractional
        // font metrics.
        if (text->property("contentWidth").toReal() > text->width() + 1)
            faults << QStringLiteral("wider than its box: ") + name;
        // Half a pixel of slack keeps fractional layout positions from counting as faults.
        if (box.left() < -0.5 || box.right() > root->width() + 0.5 || box.top() < -0.5
            || box.bottom() > root->height() + 0.5)
            faults << QStringLiteral("outside its card: %1 at %2,%3 %4x%5 in %6x%7")
                          .arg(name)
                          .arg(box.x())
                          .arg(box.y())
                          .arg(box.width())
                          .arg(box.height())
                          .arg(root->width())
                          .arg(root->height());
    }
    return faults;
}

// Searches depth first and does not enter hidden branches, so a name that exists only in a hidden
// part gives null, as does a null root. Callers use this to ask whether a part is on screen now.
QQuickItem *findShown(QQuickItem *root, const QString &name)
{
    if (!root || !root->isVisible())
        return nullptr;
    if (root->objectName() == name)
        return root;
    for (QQuickItem *child : root->childItems()) {
        if (QQuickItem *found = findShown(child, name))
            return found;
    }
    return nullptr;
}

// The item lies inside the window across and within the scrolled content's height.
bool reachable(QQuickItem *item, QQuickItem *scroller)
{
    // Positions are taken relative to the content, so the result does not depend on how far it is
    // scrolled. Across, the limit is the scroller's own width, because only vertical scrolling is
    // accepted. Both arguments must be non-null.
    auto *content = scroller->property("contentItem").value<QQuickItem *>();
    const QRectF box = item->mapRectToItem(content, QRectF(0, 0, item->width(), item->height()));
    return box.left() >= -0.5 && box.right() <= scroller->width() + 0.5 && box.top() >= -0.5
           && box.bottom() <= scroller->property("contentHeight").toReal() + 0.5;
}

// Ds.visitorScale by level.
constexpr qreal factors[] = {1.0, 1.25, 1.5};

// Draws a plain 800 by 600 image, encodes it as PNG in memory and passes it through
// BankPictures::prepare(), so the test needs no image file. The result carries the hash by which a
// question refers to it.
BankPicture picture()
{
    QImage image(800, 600, QImage::Format_RGB32);
    image.fill(QColor(40, 120, 90));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "png");
    return *BankPictures::prepare(bytes).picture;
}

} // namespace

// Loads the real QML pages into a window and measures their items. A test stores a text size,
// pushes a route so that the router makes the controller, and hands that controller to openPage();
// shown() and settle() then wait for the layout before anything is measured. Engine, window and
// page are rebuilt for each row, while the database and the VisitorTextSize instance live on
// through the whole run.
class TestTextSize : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dbDir;
    std::unique_ptr<QQmlEngine> m_engine;
    std::unique_ptr<QQuickWindow> m_window;
    // Owned by this class: the window's content item is only its visual parent, so cleanup() has
    // to delete it.
    QQuickItem *m_page = nullptr;

    QQuickItem *item(const QString &name) { return findShown(m_page, name); }
    // Waits for the item to be shown and laid out.
    QQuickItem *shown(const QString &name)
    {
        QQuickItem *found = nullptr;
        // Polls for up to five seconds and looks the item up anew each time, as the page may
        // create it late. An item that is found but still has no size at the end also gives null.
        const bool laidOut =
            QTest::qWaitFor([&] { return (found = item(name)) && found->width() > 0 && found->height() > 0; }, 5000);
        return laidOut ? found : nullptr;
    }
    bool openPage(const QString &file, QObject *logic, QSize size)
    {
        m_window->resize(size);
        // A qrc address is loaded at once, so the component can be checked on the next line
        // without waiting for a signal.
        QQmlComponent component(m_engine.get(), QUrl(QStringLiteral("qrc:/Quizmoor/") + file));
        if (!component.isReady()) {
            qWarning() << component.errorString();
            return false;
        }
        // The controller is given as an initial property, so it is set before the page's bindings
        // are first evaluated.
        m_page = qobject_cast<QQuickItem *>(
            component.createWithInitialProperties({{QStringLiteral("logic"), QVariant::fromValue(logic)}}));
        if (!m_page)
            return false;
        // Puts the page in the window's scene; without this it would not be drawn, and its scene
        // coordinates would not be those of the window.
        m_page->setParentItem(m_window->contentItem());
        m_page->setSize(size);
        return true;
    }
    // Settled: layouts polished and the explanation drawer opened.
    void settle() { QTest::qWait(350); }

    // Adds twelve rows, three text sizes by four windows, and serves the data functions of both
    // page tests.
    static void sizes()
    {
        QTest::addColumn<int>("level");
        QTest::addColumn<QSize>("size");
        const QList<QPair<const char *, QSize>> windows = {{"1920x1080", {1920, 1080}},
                                                           {"1280x720", {1280, 720}},
                                                           {"1080x1920", {1080, 1920}},
                                                           {"599x900", {599, 900}}};
        const char *levels[] = {"标准", "大", "特大"};
        for (int level = 0; level < 3; ++level) {
            for (const auto &[name, size] : windows)
                QTest::addRow("%s %s", levels[level], name) << level << size;
        }
    }
    // Saving changes only the stored setting; the shared instance takes up the new level when it
    // is reloaded. Call this before the page is opened, so that it is laid out at that size from
    // the start.
    static void useLevel(int level)
    {
        SpUtil::saveTextSize(level);
        VisitorTextSize::instance()->reload();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dbDir.isValid());
        QCOMPARE(QCoro::waitFor(QuestionDbService::init(m_dbDir.path())), QString());
        // Texts are measured in the application's own fonts, so these must be loaded before any
        // page is laid out.
        AppUi::loadFonts();
    }
    void init()
    {
        openTestSettings();
        Router::instance()->setRoutes(Routes::routePage());
        m_engine.reset(AppUi::createEngine());
        m_window = std::make_unique<QQuickWindow>();
        m_window->show();
        // Items are laid out as the window renders, so the tests wait until it is really on
        // screen.
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }
    void cleanup()
    {
        // Taken down from the inside out: the page goes while its window and engine still exist,
        // then the window, then the engine that ran its QML.
        delete m_page;
        m_page = nullptr;
        m_window.reset();
        m_engine.reset();
        Router::instance()->reset();
        ControllerRegistry::instance().clear();
        // Runs the deletions still pending from the router and registry before the settings they
        // may read are dropped.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        dropTestSettings();
        // The instance outlives the test, so it is reloaded once the settings are gone; otherwise
        // the last level would carry over into the next row.
        VisitorTextSize::instance()->reload();
    }

    // The stored choice: absent is 标准, out of range is clamped, a
    // garbled value reads as absent.
    void storedSizeGivesTheLevel_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<int>("level");
        QTest::newRow("absent") << QVariant() << 0;
        QTest::newRow("标准") << QVariant(0) << 0;
        QTest::newRow("大") << QVariant(1) << 1;
        QTest::newRow("特大") << QVariant(2) << 2;
        // The levels are 0 to 2, so 9 becomes 2 and -1 on the next row becomes 0.
        QTest::newRow("too large") << QVariant(9) << 2;
        QTest::newRow("negative") << QVariant(-1) << 0;
        // A number kept as text still counts, while "big" on the next row cannot be converted and
        // gives 0.
        QTest::newRow("text from the file") << QVariant(QStringLiteral("1")) << 1;
        QTest::newRow("garbled") << QVariant(QStringLiteral("big")) << 0;
    }
    void storedSizeGivesTheLevel()
    {
        QFETCH(QVariant, stored);
        QFETCH(int, level);
        // For the "absent" row the key is left unset, which is not the same as storing an empty
        // value. The others are written directly to the store, so that values out of range get
        // there unchanged.
        if (stored.isValid())
            SettingsStore::shared()->setValue(QStringLiteral("TEXT_SIZE"), stored);
        VisitorTextSize::instance()->reload();
        QCOMPARE(VisitorTextSize::instance()->level(), level);
    }

    void homeFits_data() { sizes(); }
    void homeFits()
    {
        QFETCH(int, level);
        QFETCH(QSize, size);
        useLevel(level);
        // Pushing the route creates the controller, which is then fetched from the router and
        // given to the page, so both work on the same object.
        QVERIFY(Router::instance()->push(QStringLiteral("/")));
        auto *logic = qobject_cast<SplashLogic *>(Router::instance()->controllerFor(QStringLiteral("/")));
        QVERIFY(logic);
        QVERIFY(openPage(QStringLiteral("home/SplashPage.qml"), logic, size));
        QQuickItem *card = shown(QStringLiteral("heroCard"));
        QVERIFY(card);
        settle();
        (void)QTest::qWaitFor([&] { return clippedTexts(card).isEmpty(); }, 3000);
        // Measured again after the wait, so the message names only the faults that did not go
        // away.
        const QStringList faults = clippedTexts(card);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
        QQuickItem *button = shown(QStringLiteral("startButton"));
        // The designed height of 52 becomes 65 at 1.25 and 78 at 1.5.
        QCOMPARE(button->height(), 52 * factors[level]);
        QVERIFY(reachable(button, item(QStringLiteral("homeScroller"))));
        QVERIFY(card->width() <= size.width());
        // A visitor sees the start button without scrolling, at any size of text.
        const QRectF onScreen = button->mapRectToScene(QRectF(0, 0, button->width(), button->height()));
        // The page fills the window from its top left corner, so scene coordinates can be compared
        // directly with the window's height.
        QVERIFY2(onScreen.bottom() <= size.height(), qPrintable(QString::number(onScreen.bottom())));
    }

    // A question with long options and an explanation, answered wrongly; a question with
    // a picture; the result.
    void quizAndResultFit_data() { sizes(); }
    // Walks one run from the first question to the result and measures each state on the way. It
    // relies on the questions being asked in the order they were saved: the long one first, then
    // the one with the picture.
    void quizAndResultFit()
    {
        QFETCH(int, level);
        QFETCH(QSize, size);
        useLevel(level);
        const qreal factor = factors[level];
        Question wordy = question(QuestionType::multiple, QStringLiteral("A;C"),
                                  QStringLiteral("发生火灾时，下列哪些做法是正确的？请选择全部正确的选项后提交答案。"));
        wordy.optionA = QStringLiteral("用湿毛巾捂住口鼻，弯腰低姿沿着疏散指示标志的方向迅速撤离到安全地带");
        wordy.optionB = QStringLiteral("乘坐电梯尽快下楼，因为电梯比楼梯更快，可以节省宝贵的逃生时间");
        wordy.optionC = QStringLiteral("身上着火时不要奔跑，应就地打滚压灭火苗，或者用厚重的衣物覆盖灭火");
        wordy.optionD = QStringLiteral("返回屋内寻找贵重物品和证件，再沿楼梯离开");
        wordy.explanation = QStringLiteral("火灾时电梯可能断电或成为烟囱，切勿乘坐；逃生时不要贪恋财物。").repeated(3);
        Question pictured = question(QuestionType::single, QStringLiteral("B"), QStringLiteral("图中的标志表示什么？"));
        const BankPicture pic = picture();
        // The question holds only the hash; the picture itself is passed to saveQuestions() beside
        // it.
        pictured.picture = pic.hash;
        // The database is kept between rows, so the bank is emptied first. Leftover questions
        // would break the count of 2 awaited below.
        QCoro::waitFor(QuestionDbService().deleteAllQuestions());
        QCoro::waitFor(QuestionDbService().saveQuestions({wordy, pictured}, {pic}));

        QVERIFY(Router::instance()->push(QStringLiteral("/")));
        QVERIFY(Router::instance()->push(QStringLiteral("/quiz")));
        auto *logic = qobject_cast<QuizLogic *>(Router::instance()->controllerFor(QStringLiteral("/quiz")));
        QVERIFY(logic);
        QVERIFY(openPage(QStringLiteral("quiz/QuizPage.qml"), logic, size));
        // The bank answers asynchronously, so the questions may arrive after the page is open.
        QTRY_VERIFY(logic->questionCount() == 2);

        // Measures the card and top bar in their present state; `what` names that state in a
        // failure message. A failed check returns from this lambda only: the row is marked as
        // failed, but the walk goes on.
        const auto check = [&](const char *what) {
            QQuickItem *card = shown(QStringLiteral("questionCard"));
            QQuickItem *bar = shown(QStringLiteral("topBar"));
            QVERIFY2(card && bar, what);
            // Settled: animations end later on a loaded machine, so wait for the layout
            // rather than for a fixed time (a fault that stays still fails below).
            settle();
            (void)QTest::qWaitFor([&] { return (clippedTexts(card) + clippedTexts(bar)).isEmpty(); }, 3000);
            QStringList faults = clippedTexts(card) + clippedTexts(bar);
            QVERIFY2(faults.isEmpty(), qPrintable(QString::fromUtf8(what) + ": " + faults.join(QStringLiteral("; "))));
            QVERIFY2(bar->width() <= size.width() && card->width() <= size.width(), what);
            QQuickItem *scroller = item(QStringLiteral("questionScroller"));
            // Which of these exist depends on the state, for example no explanation before the
            // answer is checked. Parts not shown are skipped, and those shown must be reachable.
            for (const char *name : {"optionA", "optionB", "primaryAction", "explanationPanel", "questionPicture"}) {
                if (QQuickItem *part = item(QLatin1String(name)))
                    QVERIFY2(reachable(part, scroller), qPrintable(QString::fromUtf8(what) + ": " + name));
            }
        };

        // Long options wrap; the tiles grow with the text size.
        check("question");
        // The least height is 56, 70 or 84 for the three text sizes; a tile whose text wraps may
        // be taller.
        QVERIFY(shown(QStringLiteral("optionD"))->height() >= (24 + 32) * factor - 0.5);
        // B is not part of the answer "A;C", so checking it gives a wrong answer and opens the
        // explanation.
        logic->toggleOption(QStringLiteral("B"), QuestionType::multiple);
        logic->checkAnswer();
        QVERIFY(shown(QStringLiteral("explanationPanel")));
        check("explanation");
        QCOMPARE(shown(QStringLiteral("primaryAction"))->height(), 52 * factor);

        logic->nextQuestion();
        QTRY_VERIFY(item(QStringLiteral("questionPicture")));
        check("picture");

        logic->toggleOption(QStringLiteral("B"), QuestionType::single);
        // This was the last question, so moving on ends the run and brings up the result card,
        // with one answer wrong and one right.
        logic->nextQuestion();
        QQuickItem *card = shown(QStringLiteral("resultCard"));
        QVERIFY(card);
        settle();
        (void)QTest::qWaitFor([&] { return clippedTexts(card).isEmpty(); }, 3000);
        const QStringList faults = clippedTexts(card);
        QVERIFY2(faults.isEmpty(), qPrintable("result: " + faults.join(QStringLiteral("; "))));
        QVERIFY(card->width() <= size.width());
        QQuickItem *scroller = item(QStringLiteral("resultScroller"));
        for (const char *name : {"scoreRing", "statPassRate", "homeButton", "endButton"})
            QVERIFY2(reachable(shown(QLatin1String(name)), scroller), name);
        QCOMPARE(shown(QStringLiteral("endButton"))->height(), 52 * factor);
        // The way home shows without scrolling, at any size of text.
        QQuickItem *end = shown(QStringLiteral("endButton"));
        // Maps the button's lower edge to the window, because reachable() would also accept a
        // button that must first be scrolled into view.
        QVERIFY2(end->mapToScene(QPointF(0, end->height())).y() <= size.height(),
                 qPrintable(QString::number(end->mapToScene(QPointF(0, end->height())).y())));
    }

    // 标准 is the screens as designed: the sizes of the type and controls stay those.
    void standardKeepsTheDesignedSizes()
    {
        // Level 0 has the factor 1.0, so the figures below are the plain design sizes. They are
        // compared exactly, and a deliberate change to the design has to be made here too.
        useLevel(0);
        seed({question(QuestionType::single, QStringLiteral("A"))});
        QVERIFY(Router::instance()->push(QStringLiteral("/")));
        QVERIFY(Router::instance()->push(QStringLiteral("/quiz")));
        auto *logic = qobject_cast<QuizLogic *>(Router::instance()->controllerFor(QStringLiteral("/quiz")));
        // The window is wider than the 880 expected of the card below, which shows that the card
        // keeps its own width and does not stretch to fill the space.
        QVERIFY(openPage(QStringLiteral("quiz/QuizPage.qml"), logic, QSize(1280, 900)));
        QQuickItem *tile = shown(QStringLiteral("optionA"));
        QVERIFY(tile);
        settle();
        QCOMPARE(tile->height(), 64.0); // a one-line tile as drawn before there were text sizes
        // The size is read from the item's font in pixels, so it does not depend on the screen's
        // resolution as a point size would.
        QCOMPARE(shown(QStringLiteral("questionContent"))->property("font").value<QFont>().pixelSize(), 21);
        QCOMPARE(shown(QStringLiteral("countdownChip"))->height(), 34.0);
        QCOMPARE(shown(QStringLiteral("quitButton"))->width(), 34.0);
        QCOMPARE(shown(QStringLiteral("questionCard"))->width(), 880.0);
    }

private:
    static void seed(const QList<Question> &questions) { quizfixtures::seed(questions); }
};

QUIZMOOR_TEST_MAIN(TestTextSize)
#include "tst_textsize.moc"
