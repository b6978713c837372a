// The quiz page over a real run: what the tiles, the countdown chip, the explanation, the
// bottom area, the result and the quit dialog show as the run moves, and that touches
// reach the run.
#include "quizfixtures.h"
#include "bank/bankpicture.h"
#include "bank/questiondbservice.h"
#include "design/fittedimage.h"
#include "shell/appui.h"
#include "core/controllerregistry.h"
#include "core/notices.h"
#include "core/router.h"
#include "core/sputil.h"
#include "quiz/quizlogic.h"
#include "testhome.h"

#include <QBuffer>
#include <QCoro/QCoroTask>
#include <QDeadlineTimer>
#include <QImage>
#include <QGuiApplication>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <memory>

using namespace std::chrono_literals;

namespace {

using quizfixtures::question;

using quizfixtures::seed;

// The home route has no controller to register, but its entry in the route table still takes a
// binding function, so it gets this empty one.
void noBinding() {}

// Spins the event loop until the condition holds (entrance animations start on the next frames).
bool waitFor(const std::function<bool()> &condition)
{
    // The condition is tested before the deadline, so one that already holds returns at once
    // without spinning the loop. After five seconds the result is false and nothing is logged,
    // which leaves it to the caller to check the result.
    QDeadlineTimer deadline(5000);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        // qWait() processes events while it sleeps, so timers, animations and loading move on
        // between two tests of the condition.
        QTest::qWait(5);
    }
    return true;
}

// The run's countdown is driven by the tests, never by real seconds.
void drivenQuizBinding()
{
    // With an interval of 24 hours the run does not tick by itself during a test. Time passes when
    // a test calls tick(), one call per second of the countdown.
    ControllerRegistry::instance().lazyPut<QuizLogic>([] { return new QuizLogic(24h); });
}

// Depth-first search of the visual tree (popups included: they live in the window's overlay).
QQuickItem *findItem(QQuickItem *root, const QString &name)
{
    if (!root)
        return nullptr;
    // isVisible() is the effective visibility, so an item under a hidden parent does not match
    // either. Opacity plays no part here. A parent is tested before its children, and the first
    // match ends the search, so object names should be unique among the shown items.
    if (root->objectName() == name && root->isVisible())
        return root;
    for (QQuickItem *child : root->childItems()) {
        if (QQuickItem *found = findItem(child, name))
            return found;
    }
    return nullptr;
}

} // namespace

// Holds one engine and one window for the whole run, and a fresh page and quiz run for each test.
// A test seeds the bank and stores its settings first, then calls openQuiz(), since the run is
// created there; after that it taps items or calls the run directly and reads the page's
// properties back.
class TestQuizPage : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dbFolder;
    QQmlEngine *m_engine = nullptr;
    std::unique_ptr<QQuickWindow> m_window;
    // Guarded, so the delete in cleanup() does nothing when a test failed before it created a
    // page.
    QPointer<QQuickItem> m_page;
    // The run belongs to its route, not to the test. The guarded pointer turns null when the run
    // is destroyed, which is how tests prove that leaving the route ended it.
    QPointer<QuizLogic> m_logic;

    // Looks once and returns null when the item is not shown at this moment; it does not wait.
    // Absence checks use it directly, while prop() and tap() wrap it in a wait.
    QQuickItem *item(const QString &name) { return findItem(m_window->contentItem(), name); }
    // A property of a shown item, waiting for entrance animations to show it.
    QVariant prop(const QString &name, const char *property)
    {
        // The result of waitFor() is not needed: each try overwrites the pointer, so it is null
        // after a timeout. The placeholder text then makes a text comparison fail with the name of
        // the item in the log.
        QQuickItem *found = nullptr;
        waitFor([&] { return (found = item(name)) != nullptr; });
        return found ? found->property(property) : QVariant(QStringLiteral("<missing %1>").arg(name));
    }
    QString textOf(const QString &name) { return prop(name, "text").toString(); }
    QStringList tileStates()
    {
        // Tiles that are not shown are skipped, so the length of the list also tells how many
        // options are on screen: a question with just A and B gives two entries. The order is A to
        // D, whatever order they were touched in.
        QStringList states;
        for (const char *letter : {"A", "B", "C", "D"}) {
            if (QQuickItem *tile = item(QStringLiteral("option") + QLatin1String(letter)))
                states << tile->property("optionState").toString();
        }
        return states;
    }

    // Opens "/quiz" over a home route and shows its page in the window.
    bool openQuiz(QSize size = QSize(1280, 1000), bool waitForQuestions = true)
    {
        // Home is pushed first so that the quiz has a route beneath it; tests that leave the quiz
        // expect the router to be back at "/".
        Router *router = Router::instance();
        router->push(QStringLiteral("/"));
        if (!router->push(QStringLiteral("/quiz")))
            return false;
        // The page must show the very run the router created, so the run is taken from the route
        // instead of being built here.
        m_logic = qobject_cast<QuizLogic *>(router->controllerFor(QStringLiteral("/quiz")));
        m_window->resize(size);
        QQmlComponent component(m_engine, QUrl(QStringLiteral("qrc:/Quizmoor/quiz/QuizPage.qml")));
        if (component.isError()) {
            qWarning() << component.errorString();
            return false;
        }
        // Creation is split in two so that the run, the parent and the size are set before
        // completeCreate(). Created in one step, the page would complete without a run, and a QML
        // warning from that would fail the test.
        m_page = qobject_cast<QQuickItem *>(component.beginCreate(m_engine->rootContext()));
        if (!m_page)
            return false;
        m_page->setProperty("logic", QVariant::fromValue(m_logic.data()));
        m_page->setParentItem(m_window->contentItem());
        m_page->setSize(size);
        component.completeCreate();
        if (!waitForQuestions)
            return true;
        // The spy is set up before the count is read, and no event is processed in between, so the
        // signal cannot slip through. Questions that have already arrived are covered by the
        // count, for which no signal would follow.
        QSignalSpy loaded(m_logic, &QuizLogic::questionsChanged);
        if (m_logic->questionCount() == 0 && !loaded.wait(5000))
            return false;
        return waitFor([this] { return item(QStringLiteral("questionCard")) != nullptr; });
    }

    // Taps an item in its middle, as a finger would.
    void tap(const QString &name)
    {
        // Shown and laid out (layouts size their items on the next polish).
        QQuickItem *target = nullptr;
        waitFor([&] { return (target = item(name)) != nullptr && target->width() > 0 && target->height() > 0; });
        // A failed check in this helper returns from tap() alone. The test that called it carries
        // on, with the failure recorded.
        QVERIFY2(target, qPrintable(name));
        // Wait for entrance animations so the item sits where it is drawn.
        QVERIFY(target->opacity() > 0);
        // The click is sent to the window at the item's centre, not to the item itself, so it goes
        // through normal delivery and an item lying on top would receive it. An 80 by 40 item is
        // hit at 40, 20 in its own coordinates.
        const QPointF centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
        QTest::mouseClick(m_window.get(), Qt::LeftButton, {}, centre.toPoint());
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dbFolder.isValid());
        QCOMPARE(QCoro::waitFor(QuestionDbService::init(m_dbFolder.path())), QString());
        AppUi::loadFonts();
        m_engine = AppUi::createEngine(this);
        m_window = std::make_unique<QQuickWindow>();
        m_window->show();
        // Until the window is exposed nothing is drawn, and the layouts and animations the tests
        // wait for depend on its frames.
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        // openQuiz() loads the page itself, so both routes carry an empty URL and serve for their
        // bindings and controllers.
        Router::instance()->setRoutes({
            {QStringLiteral("/"), QUrl(), &noBinding, &QObject::staticMetaObject},
            {QStringLiteral("/quiz"), QUrl(), &drivenQuizBinding, &QuizLogic::staticMetaObject},
        });
    }
    void init()
    {
        // The screens must run without a single QML warning (each one reaches the error log).
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
        openTestSettings();
    }
    void cleanup()
    {
        // The page goes before the run it is bound to, and the settings go last, after the router
        // has let go of its controllers.
        delete m_page;
        Router::instance()->reset();
        // Objects released with deleteLater() wait for an event loop. Delivering the deletions
        // here keeps a run from reaching into the next test.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        dropTestSettings();
    }

    void loadingUntilQuestionsArrive()
    {
        seed({});
        // Set up before the page opens, so a notice raised while the run loads is counted too.
        QSignalSpy notices(Notices::instance(), &Notices::snackRequested);
        // The bank is empty, so waiting for questions would just time out; the notice is waited
        // for instead. After it the page must still show the loading view.
        QVERIFY(openQuiz(QSize(1280, 720), false));
        QTRY_COMPARE(notices.size(), 1);
        QVERIFY(item(QStringLiteral("loadingView")));
        QVERIFY(!item(QStringLiteral("quizView")));
        QVERIFY(!item(QStringLiteral("resultView")));
    }

    void missingOptionsAreNotShown()
    {
        Question q = question(QuestionType::single, QStringLiteral("A"));
        // Two forms of a missing option are covered: C holds an empty text, D holds no value at
        // all.
        q.optionC = QString();
        q.optionD.reset();
        seed({q});
        QVERIFY(openQuiz());
        QVERIFY(!item(QStringLiteral("loadingView")));
        QCOMPARE(tileStates(), (QStringList{"idle", "idle"}));
        QCOMPARE(textOf(QStringLiteral("headerHint")), QStringLiteral("点击选项即完成作答"));
        QCOMPARE(textOf(QStringLiteral("bottomHint")), QStringLiteral("点击选项即完成作答"));
        // The hint in the bottom area has been found by now, so a missing button means it is not
        // offered, not that the area is still to come.
        QVERIFY(!item(QStringLiteral("primaryAction")));
    }

    // 判断题 stored as "正确", answered with B: B red, A green, the answer line says 正确.
    void wrongAnswerShowsBothAndTheCorrectAnswer()
    {
        Question q = question(QuestionType::trueFalse, QStringLiteral("正确"));
        q.optionC.reset();
        q.optionD.reset();
        seed({q, question(QuestionType::single, QStringLiteral("A"))});
        QVERIFY(openQuiz());
        tap(QStringLiteral("optionB"));
        QVERIFY(m_logic->isAnswered());
        // With two options left the list has two entries: A, the right one, and B, the one
        // touched.
        QCOMPARE(tileStates(), (QStringList{"correct", "wrong"}));
        QTRY_VERIFY(item(QStringLiteral("explanationPanel")));
        QCOMPARE(textOf(QStringLiteral("verdict")), QStringLiteral("回答错误"));
        QCOMPARE(textOf(QStringLiteral("correctAnswer")), QStringLiteral("正确"));
        QCOMPARE(textOf(QStringLiteral("explanationText")), QStringLiteral("本题暂无解析内容"));
        // Another question follows, so the button offers the next one. On the last question it
        // leads to the result, as multipleChoiceSubmit() checks.
        QCOMPARE(prop(QStringLiteral("primaryAction"), "label").toString(), QStringLiteral("下一题"));

        // Locked tiles ignore touches.
        tap(QStringLiteral("optionA"));
        // The tap on A came after the answer, so the selection must still be B alone.
        QCOMPARE(m_logic->selectedOptions(), QStringList{"B"});

        tap(QStringLiteral("primaryAction"));
        QCOMPARE(m_logic->currentIndex(), 1);
        QCOMPARE(tileStates(), (QStringList{"idle", "idle", "idle", "idle"}));
        QVERIFY(!item(QStringLiteral("explanationPanel")));
    }

    void multipleChoiceSubmit()
    {
        // The stored answer has its letters out of order and a full-width comma between them;
        // selecting A and C must still count as correct.
        Question q = question(QuestionType::multiple, QStringLiteral("C，A"));
        q.explanation = QStringLiteral("甲和丙都对。");
        seed({q});
        QVERIFY(openQuiz());
        QCOMPARE(textOf(QStringLiteral("bottomHint")), QStringLiteral("多选题 · 可多选后提交"));
        QQuickItem *submit = item(QStringLiteral("primaryAction"));
        QVERIFY(submit);
        QCOMPARE(submit->property("label").toString(), QStringLiteral("提交答案"));
        // Nothing is selected yet, so there is nothing to submit. The same button becomes enabled
        // once options are chosen.
        QVERIFY(!submit->isEnabled());
        tap(QStringLiteral("optionC"));
        tap(QStringLiteral("optionA"));
        QCOMPARE(tileStates(), (QStringList{"selected", "idle", "selected", "idle"}));
        QVERIFY(submit->isEnabled());
        tap(QStringLiteral("primaryAction"));
        QVERIFY(m_logic->isCorrect());
        QCOMPARE(tileStates(), (QStringList{"correct", "dimmed", "correct", "dimmed"}));
        QTRY_VERIFY(item(QStringLiteral("explanationPanel")));
        // The line with the right answer is left out after a correct answer; the explanation still
        // shows.
        QVERIFY(!item(QStringLiteral("answerLine")));
        QCOMPARE(textOf(QStringLiteral("explanationText")), QStringLiteral("甲和丙都对。"));
        QCOMPARE(prop(QStringLiteral("primaryAction"), "label").toString(), QStringLiteral("查看成绩"));
        tap(QStringLiteral("primaryAction"));
        QVERIFY(m_logic->isFinished());
        QTRY_VERIFY(item(QStringLiteral("resultView")));
        QVERIFY(!item(QStringLiteral("quizView")));
    }

    // A type text outside the three: its badge shows the text in the neutral tone; a
    // one-letter answer is given by a touch, several letters by selecting and submitting.
    void unknownTypesCanBeAnswered()
    {
        // Neither text is one of the known types, so the length of the stored answer decides: "B"
        // is answered by one touch, "A，C" needs a selection and a submit.
        seed({question(QStringLiteral("单选"), QStringLiteral("B")),
              question(QStringLiteral("不定项选择题"), QStringLiteral("A，C"))});
        QVERIFY(openQuiz());
        QCOMPARE(prop(QStringLiteral("typeBadge"), "label").toString(), QStringLiteral("单选"));
        QCOMPARE(prop(QStringLiteral("typeBadge"), "tone").toString(), QStringLiteral("neutral"));
        QCOMPARE(textOf(QStringLiteral("headerHint")), QStringLiteral("点击选项即完成作答"));
        tap(QStringLiteral("optionB"));
        QVERIFY(m_logic->isAnswered());
        QVERIFY(m_logic->isCorrect());
        tap(QStringLiteral("primaryAction"));

        QCOMPARE(prop(QStringLiteral("typeBadge"), "label").toString(), QStringLiteral("不定项选择题"));
        QCOMPARE(textOf(QStringLiteral("headerHint")), QStringLiteral("选择全部正确选项后提交"));
        QCOMPARE(textOf(QStringLiteral("bottomHint")), QStringLiteral("多选题 · 可多选后提交"));
        tap(QStringLiteral("optionC"));
        tap(QStringLiteral("optionA"));
        // Two selected options are not yet an answer; that takes the submit button.
        QVERIFY(!m_logic->isAnswered());
        QCOMPARE(prop(QStringLiteral("primaryAction"), "label").toString(), QStringLiteral("提交答案"));
        tap(QStringLiteral("primaryAction"));
        QVERIFY(m_logic->isAnswered());
        QVERIFY(m_logic->isCorrect());
        QCOMPARE(m_logic->score(), 2);
    }

    // A picture sits between the question and its options, as large as the screen allows
    // without scrolling; the next one is decoded while the current question is answered,
    // so that it shows with its question; a tap opens it over the whole screen and a tap
    // closes it. A question without a picture has none.
    void questionsWithPictures()
    {
        QList<BankPicture> pictures;
        // Each picture is one plain colour, so a single pixel tells which one is on screen, and
        // the two differ in content and so in hash.
        for (const QColor &colour : {QColor(200, 30, 30), QColor(30, 60, 200)}) {
            QImage image(800, 600, QImage::Format_RGB32);
            image.fill(colour);
            QByteArray bytes;
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::WriteOnly);
            image.save(&buffer, "png");
            pictures.append(*BankPictures::prepare(bytes).picture);
        }
        QList<Question> questions = {question(QuestionType::single, QStringLiteral("A"), QStringLiteral("一")),
                                     question(QuestionType::single, QStringLiteral("A"), QStringLiteral("二")),
                                     question(QuestionType::single, QStringLiteral("A"), QStringLiteral("三"))};
        // A question refers to its picture by hash. The third question gets none, so the last step
        // can check that the picture goes away.
        questions[0].picture = pictures[0].hash;
        questions[1].picture = pictures[1].hash;
        // The pictures have to be saved along with the questions, so the bank is filled by hand
        // here. It is emptied first because the tests share one database.
        QCoro::waitFor(QuestionDbService().deleteAllQuestions());
        QCoro::waitFor(QuestionDbService().saveQuestions(questions, pictures));
        QVERIFY(openQuiz(QSize(1920, 1080)));

        // The pointer is kept on purpose: the same item serves the following questions, and its
        // image is checked again after each move.
        auto *shown = qobject_cast<FittedImage *>(item(QStringLiteral("questionPictureImage")));
        QVERIFY(shown);
        QTRY_VERIFY(shown->hasImage());
        QCOMPARE(shown->image().pixelColor(10, 10), QColor(200, 30, 30));
        QQuickItem *panel = item(QStringLiteral("questionPicture"));
        const qreal panelTop = panel->mapToScene({0, 0}).y();
        QVERIFY(item(QStringLiteral("questionContent"))->mapToScene({0, 0}).y() < panelTop);
        QVERIFY(panelTop + panel->height() < item(QStringLiteral("optionA"))->mapToScene({0, 0}).y());
        QVERIFY(panel->height() > 300); // large, and no scrolling needed for it
        QQuickItem *scroller = item(QStringLiteral("questionScroller"));
        // Content no taller than the scroller means that the picture was fitted to the space left,
        // with nothing to scroll.
        QVERIFY(scroller->property("contentHeight").toReal() <= scroller->height());

        tap(QStringLiteral("questionPictureTap"));
        QVERIFY(m_logic->pictureOpen());
        // (Found once it fades in.)
        const auto viewerShows = [&] {
            const auto *viewer = qobject_cast<FittedImage *>(item(QStringLiteral("viewerImage")));
            return viewer && viewer->hasImage();
        };
        QTRY_VERIFY(viewerShows());
        tap(QStringLiteral("viewerTap"));
        QVERIFY(!m_logic->pictureOpen());

        // Answered; the next picture is decoded meanwhile and shows with its question.
        tap(QStringLiteral("optionA"));
        QTRY_VERIFY(!m_logic->pictures().image(pictures[1].hash).isNull());
        m_logic->nextQuestion();
        // Checked without waiting. The picture was decoded before the move, so it must be there
        // together with its question.
        QVERIFY(shown->hasImage());
        QCOMPARE(shown->image().pixelColor(10, 10), QColor(30, 60, 200));
        // One picture is held, the second: the first was released on moving on.
        QCOMPARE(m_logic->pictures().held(), 1); // the third question has none to decode

        tap(QStringLiteral("optionA"));
        m_logic->nextQuestion();
        QTRY_VERIFY(!item(QStringLiteral("questionPicture")));
        QVERIFY(!shown->hasImage());
        QCOMPARE(m_logic->pictures().held(), 0);
    }

    // On a short window the button that moves on comes into view after answering; the
    // next question starts at the top again.
    void answeringRevealsTheWayOn()
    {
        Question q = question(QuestionType::single, QStringLiteral("B"));
        // Six characters repeated 40 times give 240, enough to push the button below a view 560
        // high.
        q.explanation = QStringLiteral("很长的解析。").repeated(40);
        seed({q, question(QuestionType::single, QStringLiteral("A"))});
        QVERIFY(openQuiz(QSize(800, 560)));
        QQuickItem *scroller = item(QStringLiteral("questionScroller"));
        QVERIFY(scroller);
        QCOMPARE(scroller->property("contentY").toReal(), 0.0);
        // The end is reached when contentY plus the view's height equals the content's height,
        // within a pixel: content of 900 in a view of 500 ends at 400. Requiring contentY above 0
        // rules out content that simply fits.
        tap(QStringLiteral("optionA"));
        // Scrolled to the end: the button sits at the bottom of the view.
        QTRY_VERIFY(scroller->property("contentY").toReal() > 0
                    && qAbs(scroller->property("contentY").toReal() + scroller->height()
                            - scroller->property("contentHeight").toReal()) < 1);
        tap(QStringLiteral("primaryAction"));
        QCOMPARE(m_logic->currentIndex(), 1);
        QCOMPARE(scroller->property("contentY").toReal(), 0.0);
    }

    void chipTurnsRedBelowFiveMinutes()
    {
        seed({question(QuestionType::single, QStringLiteral("A"))});
        // Five minutes is exactly 300 seconds, the edge of the warning: 05:00 is not yet low, and
        // one tick later 04:59 is.
        SpUtil::saveQuizDuration(5);
        QVERIFY(openQuiz());
        QQuickItem *chip = item(QStringLiteral("countdownChip"));
        QVERIFY(chip);
        QCOMPARE(chip->property("text").toString(), QStringLiteral("05:00"));
        QCOMPARE(chip->property("low").toBool(), false);
        m_logic->tick();
        QCOMPARE(chip->property("text").toString(), QStringLiteral("04:59"));
        QCOMPARE(chip->property("low").toBool(), true);
    }

    void topBarFollowsTheWidth_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("compact");
        // The two widths lie on either side of the switch: 599 is compact, 600 is not.
        QTest::newRow("599 wide") << 599 << true;
        QTest::newRow("600 wide") << 600 << false;
    }
    void topBarFollowsTheWidth()
    {
        QFETCH(int, width);
        QFETCH(bool, compact);
        seed({question(QuestionType::single, QStringLiteral("A")), question(QuestionType::single, QStringLiteral("B"))});
        QVERIFY(openQuiz(QSize(width, 900)));
        QQuickItem *bar = item(QStringLiteral("topBar"));
        QVERIFY(bar);
        QCOMPARE(bar->property("compact").toBool(), compact);
        QCOMPARE(textOf(QStringLiteral("questionNumber")), QStringLiteral("第 1 题"));
        QCOMPARE(prop(QStringLiteral("questionCard"), "insets").toReal(), compact ? 20.0 : 28.0);
    }

    // Time running out after some answers: the result counts the rest as wrong.
    void resultAfterTimeRunsOut()
    {
        QList<Question> bank;
        for (int i = 0; i < 10; ++i)
            bank << question(QuestionType::single, QStringLiteral("A"), QStringLiteral("q%1").arg(i));
        seed(bank);
        SpUtil::saveQuizDuration(1);
        QVERIFY(openQuiz());
        // Three of these four answers match the stored A. With the wrong B and six questions never
        // reached, that makes 7 wrong of 10 and a score of 30 percent, below the pass rate of 60.
        for (const char *letter : {"A", "A", "B", "A"}) {
            m_logic->toggleOption(QLatin1String(letter), QuestionType::single);
            m_logic->nextQuestion();
        }
        // One minute is 60 ticks; the loop goes one further.
        for (int i = 0; i < 61; ++i)
            m_logic->tick();
        QTRY_VERIFY(item(QStringLiteral("resultView")));
        QCOMPARE(prop(QStringLiteral("statTotal"), "value").toString(), QStringLiteral("10"));
        QCOMPARE(prop(QStringLiteral("statCorrect"), "value").toString(), QStringLiteral("3"));
        QCOMPARE(prop(QStringLiteral("statWrong"), "value").toString(), QStringLiteral("7"));
        QCOMPARE(prop(QStringLiteral("statPassRate"), "value").toString(), QStringLiteral("60%"));
        QCOMPARE(textOf(QStringLiteral("headline")), QStringLiteral("本次未达及格线"));
        QCOMPARE(prop(QStringLiteral("resultBadge"), "passed").toBool(), false);
        QCOMPARE(prop(QStringLiteral("timeUpBadge"), "label").toString(), QStringLiteral("时间到"));
        QQuickItem *ring = item(QStringLiteral("scoreRing"));
        // The ring counts up to its value, so the final number is waited for.
        QTRY_COMPARE(ring->property("shownPercent").toInt(), 30);

        tap(QStringLiteral("homeButton"));
        QCOMPARE(Router::instance()->current(), QStringLiteral("/"));
    }

    void passedResult()
    {
        seed({question(QuestionType::single, QStringLiteral("A")), question(QuestionType::single, QStringLiteral("A")),
              question(QuestionType::single, QStringLiteral("A"))});
        // Two right of three is 66.67 percent, shown as 66. A pass rate of 66 is met by that, so a
        // score equal to the rate passes.
        SpUtil::savePassRate(66);
        QVERIFY(openQuiz());
        for (const char *letter : {"A", "A", "B"}) {
            m_logic->toggleOption(QLatin1String(letter), QuestionType::single);
            // After the third answer there is no next question, and this call ends the run.
            m_logic->nextQuestion();
        }
        QTRY_VERIFY(item(QStringLiteral("resultView")));
        QCOMPARE(textOf(QStringLiteral("headline")), QStringLiteral("恭喜，测验通过"));
        QCOMPARE(prop(QStringLiteral("resultBadge"), "passed").toBool(), true);
        QVERIFY(!item(QStringLiteral("timeUpBadge"))); // all answered in time
        QTRY_COMPARE(prop(QStringLiteral("scoreRing"), "shownPercent").toInt(), 66);
        tap(QStringLiteral("endButton"));
        QCOMPARE(Router::instance()->current(), QStringLiteral("/"));
    }

    void quitDialog()
    {
        seed({question(QuestionType::single, QStringLiteral("A")), question(QuestionType::single, QStringLiteral("A"))});
        QVERIFY(openQuiz());
        m_logic->toggleOption(QStringLiteral("A"), QuestionType::single);
        m_logic->nextQuestion();

        // "继续答题" closes it and the run goes on.
        tap(QStringLiteral("quitButton"));
        QVERIFY(m_logic->quitDialogOpen());
        QTRY_VERIFY(item(QStringLiteral("continueButton")));
        // One question is answered and the second is on screen; the dialog shows 2 for this, with
        // a score of 1.
        QCOMPARE(textOf(QStringLiteral("quitAnswered")), QStringLiteral("2"));
        QCOMPARE(textOf(QStringLiteral("quitScore")), QStringLiteral("1"));
        tap(QStringLiteral("continueButton"));
        QVERIFY(!m_logic->quitDialogOpen());
        // The run closes the dialog at once, but its items stay visible until it has faded out.
        QTRY_VERIFY(!item(QStringLiteral("continueButton")));

        // Its close control continues as well.
        tap(QStringLiteral("quitButton"));
        QTRY_VERIFY(item(QStringLiteral("dialogClose")));
        tap(QStringLiteral("dialogClose"));
        QTRY_VERIFY(!m_logic->quitDialogOpen());
        QVERIFY(m_logic->timerActive());

        // "确定退出" ends the run and leaves the route; the page outliving its run stays quiet.
        m_logic->toggleOption(QStringLiteral("B"), QuestionType::single);
        QTRY_VERIFY(item(QStringLiteral("explanationPanel")));
        tap(QStringLiteral("quitButton"));
        QTRY_VERIFY(item(QStringLiteral("confirmQuitButton")));
        tap(QStringLiteral("confirmQuitButton"));
        QCOMPARE(Router::instance()->current(), QStringLiteral("/"));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!m_logic);
        // Lets the page process events without its run; a QML warning in this time fails the test.
        QTest::qWait(50);
    }

    // "还在吗？" over the quit dialog: a mouse movement or a key closes it (the dialog
    // stays), its button too; left to run out, the station is home.
    void idlePrompt()
    {
        seed({question(QuestionType::single, QStringLiteral("A")), question(QuestionType::single, QStringLiteral("A"))});
        QVERIFY(openQuiz());
        // The object belongs to the run, so this reference must not be used once the run is gone,
        // near the end of the test.
        IdleReturn &idle = m_logic->idleReturn();
        tap(QStringLiteral("quitButton"));
        QTRY_VERIFY(item(QStringLiteral("confirmQuitButton")));

        // Called directly in place of a real idle wait; promptTick() likewise stands for one
        // second of the prompt.
        idle.onWaitOver();
        QCOMPARE(textOf(QStringLiteral("idleSeconds")), QStringLiteral("10"));
        QCOMPARE(prop(QStringLiteral("idleContinueButton"), "label").toString(), QStringLiteral("继续答题"));
        idle.promptTick();
        QCOMPARE(textOf(QStringLiteral("idleSeconds")), QStringLiteral("9"));
        QTest::mouseMove(m_window.get(), QPoint(40, 300));
        QTRY_VERIFY(!m_logic->idlePromptOpen());
        QTRY_VERIFY(!item(QStringLiteral("idleContinueButton")));
        QVERIFY(m_logic->quitDialogOpen());

        idle.onWaitOver();
        QTRY_VERIFY(item(QStringLiteral("idleContinueButton")));
        QTest::keyClick(m_window.get(), Qt::Key_Space);
        QTRY_VERIFY(!m_logic->idlePromptOpen());
        // Closing the prompt must start the idle wait again, or it would not come back for the
        // next absence.
        QVERIFY(idle.waiting());

        m_logic->continueQuiz();
        idle.onWaitOver();
        tap(QStringLiteral("idleContinueButton"));
        QTRY_VERIFY(!m_logic->idlePromptOpen());
        QCOMPARE(Router::instance()->current(), QStringLiteral("/quiz"));

        idle.onWaitOver();
        QTRY_VERIFY(item(QStringLiteral("idleContinueButton")));
        // The loop follows the constant, so it runs the prompt out exactly even if its length
        // changes.
        for (int i = 0; i < IdleReturn::promptSeconds; ++i)
            idle.promptTick();
        QCOMPARE(Router::instance()->current(), QStringLiteral("/"));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!m_logic);
        QTest::qWait(50); // the page outliving its run stays quiet
    }
};

// The class uses Q_OBJECT inside a .cpp file, so the moc output has to be included after it for
// the test to link.
QUIZMOOR_TEST_MAIN(TestQuizPage)
#include "tst_quizpage.moc"
