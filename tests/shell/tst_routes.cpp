/*
 * Checks the route table and how the router creates, keeps and closes the controllers behind the
 * routes. One question bank is opened for the whole run, while the settings and the routes are set
 * up anew before each test and taken down after it. The tests push and leave routes, then compare
 * the router's stack with the controller registry and with the controllers' lifetimes. Controllers
 * are deleted through posted events, so a test must deliver these before it can see that an object
 * is gone. The last test starts the user interface on a window and lets a real event loop end.
 */
#include "bank/questiondbservice.h"
#include "console/shell/settinglogic.h"
#include "core/assets.h"
#include "core/controllerregistry.h"
#include "core/router.h"
#include "shell/routes.h"
#include "home/splashlogic.h"
#include "shell/appui.h"
#include "quiz/quizlogic.h"
#include "testhome.h"

#include <QCoro/QCoroTask>
#include <QGuiApplication>
#include <QPointer>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

// Kept outside the controller so that the counts outlive each instance; the test using them sets
// them to zero first.
int g_inits = 0;
int g_closes = 0;

// Has no Q_OBJECT, so its meta object is Controller's. That is why both the binding and the "/x"
// route name Controller as the type.
class CountingController : public Controller
{
public:
    void onInit() override { ++g_inits; }
    void onClose() override { ++g_closes; }
};

void countingBinding()
{
    ControllerRegistry::instance().lazyPut<Controller>([] { return new CountingController; });
}

// For a route whose controller the test does not look at: nothing gets registered.
void noBinding() {}

void processDeletes()
{
    // deleteLater() only posts an event, and a test function does not return to the event loop in
    // between. This delivers the pending deletions for all objects at once.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

class TestRoutes : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dbDir;

private slots:
    void initTestCase()
    {
        // A bank for the controllers to read, the home screen's count and the quiz's pick.
        const QString failure = QCoro::waitFor(QuestionDbService::init(m_dbDir.path()));
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }
    // Runs before each test, so a table replaced by one test does not reach the next.
    void init()
    {
        openTestSettings();
        Router::instance()->setRoutes(Routes::routePage());
    }
    void cleanup()
    {
        // Order matters: the routes are left and pending deletions carried out while the settings
        // store is still registered.
        Router::instance()->reset();
        processDeletes();
        dropTestSettings();
    }

    void routeTable()
    {
        const auto &routes = Routes::routePage();
        QCOMPARE(routes.size(), 3);
        QCOMPARE(routes[0].name, QStringLiteral("/"));
        QCOMPARE(routes[1].name, QStringLiteral("/setting"));
        QCOMPARE(routes[2].name, QStringLiteral("/quiz"));
        QCOMPARE(routes[0].controllerType, &SplashLogic::staticMetaObject);
        QCOMPARE(routes[1].controllerType, &SettingLogic::staticMetaObject);
        QCOMPARE(routes[2].controllerType, &QuizLogic::staticMetaObject);
        QCOMPARE(Assets::builtInBackgrounds().size(), 8);
        QCOMPARE(Assets::builtInBackgrounds().last(), QStringLiteral("assets/images/8.jpg"));
    }

    void enteringAndLeavingQuizGivesAFreshController()
    {
        Router *router = Router::instance();
        QSignalSpy pushed(router, &Router::pushed);
        QVERIFY(router->push(QStringLiteral("/")));
        auto *home = qobject_cast<SplashLogic *>(router->controllerFor(QStringLiteral("/")));
        QVERIFY(home);
        QVERIFY(ControllerRegistry::instance().isRegistered<SplashLogic>());
        QCOMPARE(ControllerRegistry::instance().find<SplashLogic>(), home);

        QVERIFY(router->push(QStringLiteral("/quiz")));
        // A QPointer turns null when its object is deleted, which is how the deletion is seen
        // further down.
        QPointer<QObject> first = router->controllerFor(QStringLiteral("/quiz"));
        QVERIFY(qobject_cast<QuizLogic *>(first));
        QCOMPARE(pushed.size(), 2);
        QCOMPARE(pushed.last().at(2).value<QObject *>(), first.data());

        QVERIFY(!router->push(QStringLiteral("/quiz"))); // already current: ignored
        QCOMPARE(pushed.size(), 2);

        router->back();
        QCOMPARE(router->current(), QStringLiteral("/"));
        // The registration ends with back() itself; the object goes only once the posted deletion
        // is delivered.
        QVERIFY(!ControllerRegistry::instance().isRegistered<QuizLogic>());
        processDeletes();
        QVERIFY(first.isNull());

        QVERIFY(router->push(QStringLiteral("/quiz")));
        // Not compared with the first controller's address, since the allocator may hand out the
        // same memory again.
        QObject *second = router->controllerFor(QStringLiteral("/quiz"));
        QVERIFY(qobject_cast<QuizLogic *>(second));
        router->back();
        processDeletes();

        // The home controller lives on at the bottom of the stack.
        router->back();
        // Only "/" was left, so the extra back() changes nothing: depth stays 1 with the same
        // controller.
        QCOMPARE(router->depth(), 1);
        QCOMPARE(router->controllerFor(QStringLiteral("/")), home);
    }

    void controllerLifecycleHooksRunOnce()
    {
        Router *router = Router::instance();
        // Replaces the table that init() has set.
        router->setRoutes({{QStringLiteral("/"), QUrl(), &noBinding, &SplashLogic::staticMetaObject},
                           {QStringLiteral("/x"), QUrl(), &countingBinding, &Controller::staticMetaObject}});
        // Traced: entering "/x" gives 1 init and 0 closes, leaving it 1 close, entering again 2
        // inits. A reused instance would leave the inits at 1.
        g_inits = g_closes = 0;
        router->push(QStringLiteral("/"));
        router->push(QStringLiteral("/x"));
        QCOMPARE(g_inits, 1);
        QCOMPARE(g_closes, 0);
        router->back();
        QCOMPARE(g_closes, 1);
        router->push(QStringLiteral("/x"));
        QCOMPARE(g_inits, 2);
        QVERIFY(!router->push(QStringLiteral("/nowhere")));
    }

    // Last, as it ends the application's event loop. The routes still open when the
    // program quits are closed as when they are left, their controllers deleted with
    // the event loop's end rather than dropped with the process.
    void quittingClosesTheOpenRoutes()
    {
        QQuickWindow window;
        window.resize(1280, 720);
        QVERIFY(AppUi::start(&window));
        QPointer<QObject> home = Router::instance()->controllerFor(QStringLiteral("/"));
        QVERIFY(qobject_cast<SplashLogic *>(home));
        // quit() has no effect before exec() runs, so it is queued as the loop's first work.
        QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        QCoreApplication::exec();
        QCOMPARE(Router::instance()->depth(), 0);
        QVERIFY(!ControllerRegistry::instance().isRegistered<SplashLogic>());
        // No processDeletes() here: exec() must have carried out the deletion by the time it
        // returns.
        QVERIFY(home.isNull());
        QVERIFY(!AppUi::engine());
    }
};

QUIZMOOR_TEST_MAIN(TestRoutes)
#include "tst_routes.moc"
