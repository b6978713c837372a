// The quiz screen with pictures: a run of QUESTIONS questions, each with a photograph of
// its own, shown in the real window (1920 x 1080, offscreen, the software scene graph).
// For each question the visitor answers, the next question's picture is prepared while
// the answer shows (as on a kiosk, where a visitor reads the explanation), then "下一题":
// the time from that call to the first frame on screen with the new picture is measured.
// Resident memory is printed every 100 questions.
//   quizpicturebench [QUESTIONS=1000]
// Exits 1 when the median time is over 50 ms or memory grows by 5 MB or more from the
// first report to the last.

#include "bank/bankpicture.h"
#include "bank/questiondbservice.h"
#include "core/async.h"
#include "core/controllerregistry.h"
#include "core/router.h"
#include "core/sputil.h"
#include "design/fittedimage.h"
#include "home/splashlogic.h"
#include "photos.h"
#include "privatehome.h"
#include "quiz/quizanswers.h"
#include "quiz/quizlogic.h"
#include "shell/appui.h"
#include "shell/injection.h"
#include "shell/routes.h"

#include <QCoro/QCoroSignal>
#include <QCoro/QCoroTask>
#include <QCoro/QCoroTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QThreadPool>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <malloc.h>
#include <unistd.h>

using namespace std::chrono_literals;

namespace {

// The standard output the program was started with. main sets it before anything reports, then
// sends stdout itself to /dev/null, so results must go through this stream.
FILE *g_report = nullptr;

long residentKiB()
{
    // Hands freed heap memory back to the system first, so that the reading shows what is still
    // held and not what the allocator keeps for reuse.
    malloc_trim(0);
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    // The second field of statm counts resident pages. With pages of 4096 bytes each one adds 4
    // KiB. An unreadable file gives 0.
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toLong() * (sysconf(_SC_PAGESIZE) / 1024) : 0;
}

// Searches depth first through the visual children, which need not be the QObject children, and
// returns the first item with that object name. A null root gives null.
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

// Takes the place of the quiz route's own dependencies, see main. The controller is made when
// first asked for, with 24 hours as its constructor argument.
void drivenQuizBinding()
{
    ControllerRegistry::instance().lazyPut<QuizLogic>([] { return new QuizLogic(24h); });
}

// A bank of `count` questions, each with a picture of its own bytes (a few photographs,
// prepared as the import prepares them, told apart by a comment segment).
bool seed(int count)
{
    // waitFor runs an event loop until the task is done, so seeding can stay an ordinary function.
    // An empty string means success.
    const QString failure = QCoro::waitFor(QuestionDbService::init());
    if (!failure.isEmpty()) {
        std::fprintf(stderr, "quizpicturebench: database: %s\n", qPrintable(failure));
        return false;
    }
    QList<BankPicture> prepared;
    // Only these six photographs go through the costly preparation; the questions below share them
    // in turn.
    for (const QByteArray &photo : BenchPhotos::make(6, 1 << 20)) {
        BankPictures::Prepared p = BankPictures::prepare(photo);
        if (!p.picture)
            return false;
        prepared.append(*p.picture);
    }
    // Saves 50 at a time, so that at most 50 pictures wait in memory for a write. A count of 120
    // is saved as 50, 50 and 20.
    for (int start = 0; start < count; start += 50) {
        QList<Question> questions;
        QList<BankPicture> pictures;
        for (int i = start; i < std::min(count, start + 50); ++i) {
            BankPicture picture = prepared[i % prepared.size()];
            picture.data = BenchPhotos::distinct(picture.data, i);
            // The hash must be taken after the bytes change. The question refers to its picture by
            // this value, and the old one would be shared by every copy of the same photograph.
            picture.hash = BankPictures::hashOf(picture.data);
            Question q;
            q.seqNumber = QString::number(i + 1);
            q.type = QuestionType::single;
            q.content = QStringLiteral("第 %1 题：图中所示的景物位于哪一处展区？").arg(i + 1);
            q.optionA = QStringLiteral("东区");
            q.optionB = QStringLiteral("西区");
            q.optionC = QStringLiteral("南区");
            q.optionD = QStringLiteral("北区");
            q.correctAnswer = QStringLiteral("A");
            q.explanation = QStringLiteral("图中可见东区的标志性建筑。");
            q.picture = picture.hash;
            questions.append(q);
            pictures.append(std::move(picture));
        }
        QCoro::waitFor(QuestionDbService().saveQuestions(questions, pictures));
    }
    // The run takes in the whole bank in its stored order, so each move leads to a picture not
    // shown before.
    SpUtil::saveNumQuestions(count);
    SpUtil::saveRandomOrNot(false);
    SpUtil::saveQuizDuration(180);
    return true;
}

// Checks the condition every 2 ms and gives up after 20 seconds. The condition is held by value,
// so it lives as long as the coroutine, but whatever it captures by reference must outlive the
// wait. A condition that already holds returns at once.
QCoro::Task<bool> until(std::function<bool()> condition)
{
    QElapsedTimer waited;
    waited.start();
    while (!condition()) {
        if (waited.elapsed() > 20000)
            co_return false;
        co_await QCoro::sleepFor(2ms);
    }
    co_return true;
}

QCoro::Task<int> run(QQuickWindow *window, int count)
{
    QPointer<SplashLogic> home;
    // Asks the router again at each poll, because the controller may not exist yet. The QPointer
    // turns null if the controller is destroyed.
    const std::function<bool()> homeUp = [&home] {
        home = qobject_cast<SplashLogic *>(Router::instance()->controllerFor(QStringLiteral("/")));
        return home && home->questionTotal() > 0;
    };
    auto homeWait = until(homeUp);
    if (!co_await std::move(homeWait))
        co_return 1;
    home->startQuiz();
    QPointer<QuizLogic> quiz;
    const std::function<bool()> loaded = [&quiz] {
        quiz = qobject_cast<QuizLogic *>(Router::instance()->controllerFor(QStringLiteral("/quiz")));
        return quiz && quiz->questionCount() > 0;
    };
    auto quizWait = until(loaded);
    if (!co_await std::move(quizWait))
        co_return 1;

    FittedImage *shown = nullptr;
    // Equal cache keys mean that the item holds the very image the quiz holds, which saves
    // comparing pixels. The item is looked up afresh at each poll, since it may appear only after
    // the quiz has loaded.
    const std::function<bool()> pictureShown = [&] {
        shown = qobject_cast<FittedImage *>(findItem(window->contentItem(), QStringLiteral("questionPictureImage")));
        return shown && quiz && !quiz->picture().isNull() && shown->image().cacheKey() == quiz->picture().cacheKey();
    };
    auto firstWait = until(pictureShown);
    if (!co_await std::move(firstWait)) {
        std::fprintf(stderr, "quizpicturebench: the first picture did not show\n");
        co_return 1;
    }

    QList<double> times;
    long firstRss = 0, lastRss = 0;
    std::fprintf(g_report, "%10s %14s %16s\n", "questions", "resident MiB", "median ms (last 100)");
    // Each pass moves from question i to i + 1, so 1000 questions give 999 times.
    for (int i = 0; i + 1 < count; ++i) {
        const Question &q = quiz->questions().at(i);
        // Answers with the first correct letter, which is enough for these single-choice
        // questions.
        quiz->toggleOption(QuizAnswers::correctLetters(q).value(0), q.type);
        const QByteArray next = quiz->questions().at(i + 1).picture;
        // The visitor reads the answer while the next picture is prepared.
        const std::function<bool()> prepared = [&] { return !quiz->pictures().image(next).isNull(); };
        auto preparedWait = until(prepared);
        if (!co_await std::move(preparedWait)) {
            std::fprintf(stderr, "quizpicturebench: picture %d was not prepared\n", i + 2);
            co_return 1;
        }
        // This pause lies outside the measured time and lets the event loop deal with work left
        // over from the answer.
        co_await QCoro::sleepFor(30ms);

        QElapsedTimer clock;
        bool drawn = false;
        double ms = 0;
        // Connected before the move so that its first frame cannot be missed. Nothing is awaited
        // between here and nextQuestion, and the flag keeps later frames from overwriting the
        // time. The time is taken in this handler, so the 2 ms polling in until does not blur it.
        QMetaObject::Connection frames =
            QObject::connect(window, &QQuickWindow::frameSwapped, window, [&] {
                if (!drawn && shown->image().cacheKey() == quiz->picture().cacheKey() && !shown->image().isNull()) {
                    drawn = true;
                    ms = clock.nsecsElapsed() / 1e6;
                }
            });
        clock.start();
        quiz->nextQuestion();
        const std::function<bool()> isDrawn = [&drawn] { return drawn; };
        auto drawnWait = until(isDrawn);
        const bool ok = co_await std::move(drawnWait);
        // The handler refers to variables of this pass, so it has to be gone before they are, also
        // when the wait has failed.
        QObject::disconnect(frames);
        if (!ok) {
            std::fprintf(stderr, "quizpicturebench: question %d's picture was not drawn\n", i + 2);
            co_return 1;
        }
        times.append(ms);
        // i + 2 is the number of the question now showing. The first report therefore comes at
        // question 100, after 99 moves, and the last question gets a report even if it is no
        // multiple of 100.
        if ((i + 2) % 100 == 0 || i + 2 == count) {
            // Gives background jobs up to a second to finish, so that their buffers do not count
            // as growth.
            QThreadPool::globalInstance()->waitForDone(1000);
            const long rss = residentKiB();
            // Zero stands for no report yet; the first reading becomes the base for the growth.
            if (firstRss == 0)
                firstRss = rss;
            lastRss = rss;
            // Works on a copy, as sorting times itself would lose the order that picks out the
            // last 100 moves.
            QList<double> last = times.mid(std::max<qsizetype>(0, times.size() - 100));
            std::sort(last.begin(), last.end());
            std::fprintf(g_report, "%10d %14.1f %16.1f\n", i + 2, rss / 1024.0, last.at(last.size() / 2));
            std::fflush(g_report);
        }
    }
    std::sort(times.begin(), times.end());
    // main asks for at least two questions, so there is at least one time here. An even number of
    // times gives the upper of the two middle ones.
    const double median = times.at(times.size() / 2);
    const double p95 = times.at(qsizetype(times.size() * 0.95));
    // KiB to decimal megabytes: 4000 KiB are about 4.1 MB. A run of up to 100 questions has one
    // report, so its growth is 0.
    const double growth = (lastRss - firstRss) * 1024.0 / 1e6;
    std::fprintf(g_report,
                 "next question -> its picture drawn, %lld moves: median %.1f ms, 95th percentile %.1f ms, "
                 "slowest %.1f ms (target <= 50 ms); resident memory from the first report to the last %+.2f MB "
                 "(target < 5 MB)\n",
                 qint64(times.size()), median, p95, times.last(), growth);
    co_return median <= 50 && growth < 5 ? 0 : 1;
}

// Passes the result to main through the pointer and ends the event loop, so the pointed-to value
// must live until exec returns.
QCoro::Task<> start(QQuickWindow *window, int count, int *code)
{
    *code = co_await run(window, count);
    QCoreApplication::exit(*code);
}

} // namespace

int main(int argc, char *argv[])
{
    // Keeps a copy of the real standard output before freopen points stdout at /dev/null. Anything
    // else printed there is dropped and cannot mix with the report; errors still go to stderr.
    const int reportFd = dup(STDOUT_FILENO);
    g_report = reportFd >= 0 ? fdopen(reportFd, "w") : nullptr;
    if (!g_report || !std::freopen("/dev/null", "w", stdout))
        return 1;
    PrivateHome home;
    // Both variables must be set before the application object and the window exist, because Qt
    // picks its platform and renderer from them. Values already set from outside win.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND"))
        qputenv("QT_QUICK_BACKEND", "software");
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("quizmoor"));
    QCoreApplication::setOrganizationName(QStringLiteral("quizmoor"));
    // At least two questions, since a move needs a next one.
    const int count = argc > 1 ? std::max(2, atoi(argv[1])) : 1000;

    QString error;
    if (!Injection::openSettings(&error)) {
        std::fprintf(stderr, "quizpicturebench: settings: %s\n", qPrintable(error));
        return 1;
    }
    Injection::registerThemeService();
    std::fprintf(g_report, "Seeding a bank of %d questions with pictures...\n", count);
    std::fflush(g_report);
    if (!seed(count))
        return 1;

    QQuickWindow window;
    window.resize(1920, 1080);
    window.show();
    if (!AppUi::start(&window))
        return 1;
    QList<RouteDef> routes = Routes::routePage();
    // The quiz binding is exchanged before the router gets the routes; the other routes keep their
    // own.
    for (RouteDef &route : routes) {
        if (route.name == QLatin1String("/quiz"))
            route.dependencies = &drivenQuizBinding;
    }
    Router::instance()->setRoutes(routes);
    // Stays 1 unless the run completes, so an event loop that ends early counts as a failure.
    int code = 1;
    // Starts the run from inside the event loop, because a call to exit before exec has begun
    // would have no effect.
    QTimer::singleShot(0, &app, [&window, count, &code] { launchDetached(start(&window, count, &code)); });
    QGuiApplication::exec();
    return code;
}
