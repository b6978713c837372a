// Soak benchmark: the kiosk loop, over and over, in one process. The real window root,
// route stack, pages and controllers run offscreen with the software scene graph; each
// cycle goes home -> screen saver shown -> saver dismissed -> quiz of 10 questions
// answered -> result -> home. The timers are driven through their seams (the idle
// countdown's timeout, the saver's rotation and clock ticks, the quiz countdown's tick),
// so a cycle takes as long as the screens need to react, not minutes.
// Every `every` cycles it prints the resident memory (after returning freed heap to the
// system, so that only what is still held counts) and the number of live QObjects.
//   soakbench [cycles] [every]     (default 1000 and 100)
// Exits 1 when resident memory grows by 5 MB or more between the first report and the
// last, or when the median live-object count of the later half of the reports is above
// the median of the earlier half.

#include "bank/questiondbservice.h"
#include "core/async.h"
#include "core/controllerregistry.h"
#include "core/router.h"
#include "core/sputil.h"
#include "home/splashlogic.h"
#include "privatehome.h"
#include "quiz/quizanswers.h"
#include "quiz/quizlogic.h"
#include "saver/saverstate.h"
#include "shell/appui.h"
#include "shell/injection.h"
#include "shell/routes.h"

#include <QCoro/QCoroTask>
#include <QCoro/QCoroTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QQmlEngine>
#include <QThreadPool>
#include <algorithm>
#include <QTimer>
#include <atomic>
#include <cstdio>
#include <functional>
#include <malloc.h>
#include <unistd.h>

using namespace std::chrono_literals;

// Qt's object-tracking hooks (what inspection tools use): QtCore calls AddQObject from
// every QObject constructor and RemoveQObject from every destructor, on any thread.
extern Q_DECL_IMPORT quintptr qtHookData[];

namespace {

enum HookIndex { HookDataVersion, HookDataSize, QtVersion, AddQObject, RemoveQObject };
using ObjectHook = void (*)(QObject *);

std::atomic<qint64> g_liveObjects{0};
FILE *g_report = nullptr;
ObjectHook g_nextAdd = nullptr;
ObjectHook g_nextRemove = nullptr;

void objectAdded(QObject *object)
{
    g_liveObjects.fetch_add(1, std::memory_order_relaxed);
    if (g_nextAdd)
        g_nextAdd(object);
}

void objectRemoved(QObject *object)
{
    g_liveObjects.fetch_sub(1, std::memory_order_relaxed);
    if (g_nextRemove)
        g_nextRemove(object);
}

// The QML engine's context wrappers and other objects owned by its garbage collector
// come and go with the collector's rhythm: collect before counting.
void collectQmlGarbage()
{
    for (QWindow *window : QGuiApplication::topLevelWindows()) {
        auto *quick = qobject_cast<QQuickWindow *>(window);
        if (!quick)
            continue;
        const QList<QQuickItem *> roots = quick->contentItem()->childItems();
        if (QQmlEngine *engine = roots.isEmpty() ? nullptr : qmlEngine(roots.constFirst())) {
            engine->collectGarbage();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
}

void installObjectCounter()
{
    g_nextAdd = reinterpret_cast<ObjectHook>(qtHookData[AddQObject]);
    g_nextRemove = reinterpret_cast<ObjectHook>(qtHookData[RemoveQObject]);
    qtHookData[AddQObject] = reinterpret_cast<quintptr>(&objectAdded);
    qtHookData[RemoveQObject] = reinterpret_cast<quintptr>(&objectRemoved);
}

// Resident memory in KiB, after handing freed heap back to the system.
long residentKiB()
{
    malloc_trim(0);
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toLong() * (sysconf(_SC_PAGESIZE) / 1024) : 0;
}

QList<Question> makeBank()
{
    QList<Question> bank;
    for (int i = 0; i < 30; ++i) {
        Question q;
        q.seqNumber = QString::number(i + 1);
        q.content = QStringLiteral("第 %1 题：以下关于安全生产与应急处置的说法中，哪一项是正确的？").arg(i + 1);
        q.optionA = QStringLiteral("发现火情先切断电源，再使用合适的灭火器扑救");
        q.optionB = QStringLiteral("电器着火时可以直接用水扑灭");
        switch (i % 3) {
        case 0:
            q.type = QuestionType::single;
            q.optionC = QStringLiteral("疏散时乘坐电梯最快");
            q.optionD = QStringLiteral("浓烟中应直立快跑");
            q.correctAnswer = QString(QChar(u'A' + i % 4));
            break;
        case 1:
            q.type = QuestionType::multiple;
            q.optionC = QStringLiteral("浓烟中应低姿前进");
            q.optionD = QStringLiteral("用湿毛巾捂住口鼻");
            q.correctAnswer = QStringLiteral("A;C;D");
            break;
        default:
            q.type = QuestionType::trueFalse;
            q.optionA = QStringLiteral("正确");
            q.optionB = QStringLiteral("错误");
            q.correctAnswer = i % 2 ? QStringLiteral("A") : QStringLiteral("B");
            break;
        }
        q.explanation = QStringLiteral("电器火灾须先断电；疏散走楼梯；浓烟中应低姿前进，用湿毛巾捂住口鼻。");
        bank << q;
    }
    return bank;
}

// The quiz countdown is ticked by the loop below, never by real seconds.
void drivenQuizBinding()
{
    ControllerRegistry::instance().lazyPut<QuizLogic>([] { return new QuizLogic(24h); });
}

QQuickItem *findItem(QQuickItem *root, const QString &name)
{
    if (!root)
        return nullptr;
    if (root->objectName() == name)
        return root;
    for (QQuickItem *child : root->childItems()) {
        if (QQuickItem *found = findItem(child, name))
            return found;
    }
    return nullptr;
}

class Soak
{
public:
    Soak(QQuickWindow *window, int cycles, int every)
        : m_window(window)
        , m_cycles(cycles)
        , m_every(every)
    {}

    QCoro::Task<int> run();

private:
    // Lets the event loop run (frames, deferred deletions, image loads) until the
    // condition holds; false after 10 s. (Callers keep the condition and the task in
    // locals: g++ 12 mishandles a capturing lambda inside a co_await expression.)
    static QCoro::Task<bool> until(std::function<bool()> condition)
    {
        QElapsedTimer waited;
        waited.start();
        while (!condition()) {
            if (waited.elapsed() > 10000)
                co_return false;
            co_await QCoro::sleepFor(4ms);
        }
        co_return true;
    }
    QCoro::Task<bool> waitUntil(const char *failure, std::function<bool()> condition)
    {
        auto waiting = until(std::move(condition));
        const bool met = co_await std::move(waiting);
        co_return met || fail(failure);
    }
    QCoro::Task<bool> cycle();
    QCoro::Task<bool> answerQuiz(QuizLogic *quiz);
    QQuickItem *saverOverlay() const
    {
        QQuickItem *layer = findItem(m_window->contentItem(), QStringLiteral("saverLayer"));
        return layer ? layer->property("item").value<QQuickItem *>() : nullptr;
    }
    bool fail(const char *what)
    {
        std::fprintf(stderr, "soakbench: %s (cycle %d)\n", what, m_cycle);
        return false;
    }

    QQuickWindow *m_window;
    QPointer<SplashLogic> m_home;
    int m_cycles;
    int m_every;
    int m_cycle = 0;
    int m_answered = 0;
};

QCoro::Task<bool> Soak::answerQuiz(QuizLogic *quiz)
{
    QPointer<QuizLogic> run(quiz);
    for (int i = 0; i < run->questionCount(); ++i) {
        if (!run || run->currentIndex() != i)
            co_return fail("the quiz did not move on");
        const Question &q = run->questions().at(i);
        const QStringList correct = QuizAnswers::correctLetters(q);
        // Every other answer is wrong, so both the right and the wrong look are drawn.
        const bool answerRight = (m_answered++ % 2) == 0;
        if (kindOf(q.type) == QuestionKind::multiple) {
            const QStringList letters = answerRight ? correct : QStringList{QStringLiteral("B")};
            for (const QString &letter : letters)
                run->toggleOption(letter, q.type);
            co_await QCoro::sleepFor(4ms);
            run->checkAnswer();
        } else {
            const QString wrong = correct.value(0) == QLatin1String("A") ? QStringLiteral("B") : QStringLiteral("A");
            run->toggleOption(answerRight ? correct.value(0) : wrong, q.type);
        }
        run->tick();
        co_await QCoro::sleepFor(8ms); // the answer's colours and the explanation panel
        if (!run || !run->isAnswered())
            co_return fail("an answer was not taken");
        run->nextQuestion();
    }
    co_return true;
}

QCoro::Task<bool> Soak::cycle()
{
    // Home -> saver shown: the idle countdown runs out.
    m_home->onIdleTimeout();
    const std::function<bool()> saverShown = [this] { return saverOverlay() != nullptr; };
    if (!co_await waitUntil("the saver did not show", saverShown))
        co_return false;
    auto *saver = qvariant_cast<SaverState *>(saverOverlay()->property("saver"));
    if (!saver)
        co_return fail("the saver has no state");
    co_await QCoro::sleepFor(20ms);
    saver->advance(); // the rotation moves on: a cross-fade starts
    saver->tickClock();
    co_await QCoro::sleepFor(20ms);

    // Saver dismissed: a touch.
    m_home->registerActivity();
    const std::function<bool()> saverGone = [this] { return saverOverlay() == nullptr; };
    if (!co_await waitUntil("the saver did not go", saverGone))
        co_return false;

    // Quiz of ten questions.
    m_home->startQuiz();
    QPointer<QuizLogic> quiz;
    const std::function<bool()> quizLoaded = [&quiz] {
        quiz = qobject_cast<QuizLogic *>(Router::instance()->controllerFor(QStringLiteral("/quiz")));
        return quiz && quiz->questionCount() > 0;
    };
    if (!co_await waitUntil("the quiz did not open", quizLoaded))
        co_return false;
    const std::function<bool()> questionShown = [this] {
        return findItem(m_window->contentItem(), QStringLiteral("questionCard")) != nullptr;
    };
    if (!co_await waitUntil("the quiz page did not show a question", questionShown))
        co_return false;
    if (!co_await answerQuiz(quiz))
        co_return false;

    // Result -> home.
    if (!quiz || !quiz->isFinished())
        co_return fail("the run did not finish");
    co_await QCoro::sleepFor(20ms);
    quiz->leaveQuiz();
    const std::function<bool()> backHome = [&quiz] {
        return quiz.isNull() && Router::instance()->current() == QLatin1String("/");
    };
    co_return co_await waitUntil("the quiz did not close", backHome);
}

QCoro::Task<int> Soak::run()
{
    const std::function<bool()> homeUp = [this] {
        m_home = qobject_cast<SplashLogic *>(Router::instance()->controllerFor(QStringLiteral("/")));
        return m_home && m_home->questionTotal() > 0;
    };
    if (!co_await waitUntil("the home screen did not come up", homeUp))
        co_return 1;
    // The idle countdown is fired by hand: make its own clock practically never run out.
    m_home->setMillisecondsPerSecond(3600 * 1000);
    m_home->registerActivity();
    // Pool threads that expire and come back would make the object count swing by
    // itself: keep the ones started.
    QThreadPool::globalInstance()->setExpiryTimeout(-1);

    std::fprintf(g_report, "%8s %14s %14s %12s\n", "cycle", "resident MiB", "live QObjects", "s / cycle");
    long firstRss = 0, lastRss = 0;
    qint64 firstObjects = 0, lastObjects = 0;
    QList<qint64> counts; // live objects at each report
    QElapsedTimer lap;
    lap.start();
    for (m_cycle = 1; m_cycle <= m_cycles; ++m_cycle) {
        if (!co_await cycle())
            co_return 1;
        if (m_cycle % m_every != 0 && m_cycle != m_cycles)
            continue;
        // Let deferred deletions, pictures being read and frames finish: the count is
        // taken once it has held still for a second (five seconds at most), which outlasts
        // any page transition.
        QThreadPool::globalInstance()->waitForDone(1000);
        collectQmlGarbage();
        qint64 seen = -1;
        for (int still = 0, tries = 0; still < 20 && tries < 100; ++tries) {
            co_await QCoro::sleepFor(50ms);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            const qint64 now = g_liveObjects.load();
            still = now == seen ? still + 1 : 0;
            seen = now;
        }
        const long rss = residentKiB();
        const qint64 objects = g_liveObjects.load();
        std::fprintf(g_report, "%8d %14.1f %14lld %12.3f\n", m_cycle, rss / 1024.0, objects,
                    lap.restart() / 1000.0 / std::min(m_every, m_cycle));
        std::fflush(g_report);
        if (firstRss == 0) {
            firstRss = rss;
            firstObjects = objects;
        }
        lastRss = rss;
        lastObjects = objects;
        counts.append(objects);
    }
    const double growthMb = (lastRss - firstRss) * 1024.0 / 1e6;
    // The count at one moment may be off by a few dozen (a page or a picture still on its
    // way in or out): a leak shows as a rising middle, so the median count of the later half
    // of the reports is held against the median of the earlier half.
    const auto median = [](QList<qint64> values) {
        std::sort(values.begin(), values.end());
        return values.isEmpty() ? qint64(0) : values.at(values.size() / 2);
    };
    const qsizetype half = counts.size() / 2;
    const qint64 earlierMedian = half > 0 ? median(counts.first(half)) : firstObjects;
    const qint64 laterMedian = half > 0 ? median(counts.sliced(half)) : lastObjects;
    const qint64 objectGrowth = laterMedian - earlierMedian;
    std::fprintf(g_report,
                 "growth from the first report to the last: resident %+.2f MB (target < 5 MB), live QObjects %+lld; "
                 "median live QObjects, later half against earlier half: %lld against %lld, %+lld (target 0)\n",
                 growthMb, lastObjects - firstObjects, laterMedian, earlierMedian, objectGrowth);
    co_return growthMb < 5.0 && objectGrowth <= 0 ? 0 : 1;
}

QCoro::Task<> runSoak(Soak *soak, int *code)
{
    *code = co_await soak->run();
    QCoreApplication::exit(*code);
}

// Settings and data for the loop: ten random questions from a bank of 30, the saver on
// with three pictures.
bool seed(const QString &documents, const QString &assets)
{
    const QString failure = QCoro::waitFor(QuestionDbService::init());
    if (!failure.isEmpty()) {
        std::fprintf(stderr, "soakbench: database: %s\n", qPrintable(failure));
        return false;
    }
    QCoro::waitFor(QuestionDbService().saveQuestions(makeBank()));
    QDir(documents).mkpath(QStringLiteral("screensavers"));
    QStringList pictures;
    for (int i = 2; i <= 4; ++i) {
        const QString to = QStringLiteral("%1/screensavers/soak_%2.jpg").arg(documents).arg(i);
        QFile::copy(QStringLiteral("%1/images/%2.jpg").arg(assets).arg(i), to);
        pictures << to;
    }
    SpUtil::saveNumQuestions(10);
    SpUtil::saveRandomOrNot(true);
    SpUtil::saveIsScreenOpen(true);
    SpUtil::saveScreenBackTime(10);
    SpUtil::saveScreenSwitchTime(5);
    SpUtil::saveStringList(pictures);
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    // The figures go to the standard output as it was; what the program itself prints
    // there ("开始答题" on every quiz) is dropped.
    const int reportFd = dup(STDOUT_FILENO);
    g_report = reportFd >= 0 ? fdopen(reportFd, "w") : nullptr;
    if (!g_report || !std::freopen("/dev/null", "w", stdout))
        return 1;
    installObjectCounter();
    PrivateHome home;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND"))
        qputenv("QT_QUICK_BACKEND", "software");
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("quizmoor"));
    QCoreApplication::setOrganizationName(QStringLiteral("quizmoor"));
    const int cycles = argc > 1 ? std::max(1, atoi(argv[1])) : 1000;
    const int every = argc > 2 ? std::max(1, atoi(argv[2])) : 100;

    QString error;
    if (!Injection::openSettings(&error)) {
        std::fprintf(stderr, "soakbench: settings: %s\n", qPrintable(error));
        return 1;
    }
    Injection::registerThemeService();
    if (!seed(home.documents(), QCoreApplication::applicationDirPath() + QStringLiteral("/data/assets")))
        return 1;

    QQuickWindow window;
    window.resize(1280, 720);
    window.show();
    if (!AppUi::start(&window))
        return 1;
    // The real routes, with the quiz countdown driven from here.
    QList<RouteDef> routes = Routes::routePage();
    for (RouteDef &route : routes) {
        if (route.name == QLatin1String("/quiz"))
            route.dependencies = &drivenQuizBinding;
    }
    Router::instance()->setRoutes(routes);

    std::fprintf(g_report, "soak: %d cycles of home -> saver -> home -> quiz of 10 -> result -> home, 1280 x 720, %s\n",
                cycles, qPrintable(QQuickWindow::sceneGraphBackend().isEmpty()
                                       ? QStringLiteral("default scene graph")
                                       : QQuickWindow::sceneGraphBackend() + QStringLiteral(" scene graph")));
    Soak soak(&window, cycles, every);
    int code = 1;
    QTimer::singleShot(0, &app, [&soak, &code] { launchDetached(runSoak(&soak, &code)); });
    QGuiApplication::exec();
    return code;
}
