// The home screen as a whole: values follow the controller, pointer activity anywhere
// (the saver included) keeps the saver away, a touch that ends the saver starts
// nothing, the hidden corner opens the PIN dialog and the right PIN opens the console.

#include "bank/questiondbservice.h"
#include "shell/appui.h"
#include "core/controllerregistry.h"
#include "core/router.h"
#include "shell/routes.h"
#include "core/sputil.h"
#include "home/splashlogic.h"
#include "testhome.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QPointingDevice>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

// Builds SplashPage.qml in a real window for each test, bound to the SplashLogic that the router
// holds for the home route, and drives it with synthetic mouse, touch and key events. init() works
// in a fixed order: settings, routes, home route, controller and counter, then engine, window and
// page; cleanup() starts from the page and ends with the router and registry. The tests find items
// by object name, read their QML properties and compare them with the controller's state and the
// current route. The saver is switched on by calling onIdleTimeout() instead of waiting 60
// seconds.
class TestSplashPage : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<QQmlEngine> m_engine;
    std::unique_ptr<QQuickWindow> m_window;
    // Owned by the test and deleted in cleanup(). The parent item set in init() is only the visual
    // parent and does not own it.
    QQuickItem *m_page = nullptr;
    // Borrowed from the router and fetched again by each init(); never deleted here.
    SplashLogic *m_logic = nullptr;
    // How often the replaced question counter has run since init(), which tells whether a press
    // got as far as the start check.
    int m_counts = 0;
    QTemporaryDir m_dbDir;
    QPointingDevice *m_touch = nullptr;

    // Searches all levels below the page and gives null when no item has that name.
    QQuickItem *find(const char *name) const { return m_page->findChild<QQuickItem *>(QLatin1String(name)); }
    // Gives the item's position at the moment of the call, so an item that is still being animated
    // has to settle first.
    QPoint centreOf(QQuickItem *item) const
    {
        return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
    }
    QObject *dialog() const
    {
        // The class name of a QML type carries a generated suffix, as in
        // AdminLoginDialog_QMLTYPE_12, so only its beginning is compared.
        for (QObject *o : m_page->findChildren<QObject *>()) {
            if (QByteArray(o->metaObject()->className()).startsWith("AdminLoginDialog"))
                return o;
        }
        return nullptr;
    }

private slots:
    void initTestCase()
    {
        AppUi::loadFonts();
        const QString failure = QCoro::waitFor(QuestionDbService::init(m_dbDir.path()));
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        m_touch = QTest::createTouchDevice();
    }

    void init()
    {
        dropTestSettings();
        openTestSettings();
        // Stored before the route is pushed, so the controller finds the saver enabled from its
        // first reading.
        SpUtil::saveIsScreenOpen(true);
        SpUtil::saveScreenBackTime(60);
        Router::instance()->setRoutes(Routes::routePage());
        QVERIFY(Router::instance()->push(QStringLiteral("/")));
        m_logic = qobject_cast<SplashLogic *>(Router::instance()->controllerFor(QStringLiteral("/")));
        QVERIFY(m_logic);
        m_counts = 0;
        // A fixed 5 stands in for the bank: being above 0, it lets a start go through to the quiz.
        m_logic->setQuestionCounter([this]() -> QCoro::Task<qint64> {
            ++m_counts;
            co_return 5;
        });

        m_engine.reset(AppUi::createEngine());
        m_window = std::make_unique<QQuickWindow>();
        m_window->resize(1280, 720);
        QQmlComponent component(m_engine.get(), QUrl(QStringLiteral("qrc:/Quizmoor/home/SplashPage.qml")));
        QVERIFY2(component.isReady(), qPrintable(component.errorString()));
        // Passed at creation, so the page's bindings have the controller from their first
        // evaluation.
        QObject *object = component.createWithInitialProperties({{QStringLiteral("logic"), QVariant::fromValue(m_logic)}});
        m_page = qobject_cast<QQuickItem *>(object);
        QVERIFY(m_page);
        // A page created from a component belongs to no window yet. Without a parent item it would
        // be neither drawn nor reached by input.
        m_page->setParentItem(m_window->contentItem());
        m_page->setSize(m_window->size());
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }

    void cleanup()
    {
        // The page goes first, because its bindings use the engine and the controller and its
        // parent item belongs to the window. The router, which holds the controller, is reset
        // after them.
        delete m_page;
        m_page = nullptr;
        m_window.reset();
        m_engine.reset();
        Router::instance()->reset();
        ControllerRegistry::instance().clear();
    }

    void valuesFollowTheController()
    {
        // Bindings are evaluated as part of the change signals, so the rows can be compared right
        // after each call without polling.
        m_logic->syncConfig(20, 123, 75);
        QCOMPARE(find("rowPerRun")->property("value").toString(), QStringLiteral("20 题"));
        QCOMPARE(find("rowTotal")->property("value").toString(), QStringLiteral("123 题"));
        QCOMPARE(find("rowPassRate")->property("value").toString(), QStringLiteral("75%"));
        QCOMPARE(find("rowTimeLimit")->property("value").toString(), QStringLiteral("限时 10 分钟"));
        SpUtil::saveQuizDuration(45);
        m_logic->updateQuizDuration();
        QCOMPARE(find("rowTimeLimit")->property("value").toString(), QStringLiteral("限时 45 分钟"));
        SpUtil::saveShowTitle(QStringLiteral("新标题"));
        m_logic->updateShowTitle();
        QCOMPARE(find("homeTitle")->property("text").toString(), QStringLiteral("新标题"));
        SpUtil::saveCurrentBG(QStringLiteral("assets/images/3.jpg"));
        m_logic->updateBG();
        QCOMPARE(find("homeBackground")->property("path").toString(), QStringLiteral("assets/images/3.jpg"));
    }

private:
    // What the saver shows the moment it comes on: the picture in front, and whether a
    // cross-fade is running.
    struct SaverShowing
    {
        QString front;
        bool fading = false;
    };
    // Switches the saver on and reads it before the event loop runs again, so a fade begun at the
    // start would still be caught running. An empty path means the overlay or one of its parts was
    // not found.
    SaverShowing showSaver()
    {
        m_logic->onIdleTimeout();
        auto *overlay = find("saverLayer")->property("item").value<QQuickItem *>();
        if (!overlay)
            return {};
        auto *pictures = overlay->findChild<QQuickItem *>(QStringLiteral("saverPictures"));
        auto *fade = overlay->findChild<QObject *>(QStringLiteral("saverFade"));
        if (!pictures || !fade)
            return {};
        const auto *front = pictures->property("front").value<QQuickItem *>();
        return {front ? front->property("path").toString() : QString(), fade->property("running").toBool()};
    }
    // Also checks that the overlay is gone at once, so the next showSaver() looks at a new one.
    void hideSaver()
    {
        m_logic->registerActivity();
        QVERIFY(!find("saverLayer")->property("item").value<QQuickItem *>());
    }

private slots:
    // Each showing starts at a random one of the pictures, at once, without fading in.
    void saverStartsOnVaryingPictures()
    {
        const QStringList pictures{QStringLiteral("/saver/1.jpg"), QStringLiteral("/saver/2.jpg"),
                                   QStringLiteral("/saver/3.jpg")};
        // The files need not exist: this call does not filter the list, and the test compares
        // paths, not pixels.
        m_logic->syncScreenSaverImages(pictures);
        QSet<QString> firsts;
        // The set keeps each different first picture once. With a fair pick the first showing is
        // free and the other 23 would have to match it, a chance of (1/3)^23, or about 1 in 94
        // billion.
        for (int i = 0; i < 24; ++i) {
            const SaverShowing shown = showSaver();
            QVERIFY2(pictures.contains(shown.front), qPrintable(shown.front));
            QVERIFY(!shown.fading);
            firsts.insert(shown.front);
            hideSaver();
        }
        // 24 showings all on one picture: about one chance in 10^11 with a fair pick.
        QVERIFY(firsts.size() > 1);
    }

    void onePictureNeverFades()
    {
        m_logic->syncScreenSaverImages({QStringLiteral("/saver/only.jpg")});
        const SaverShowing shown = showSaver();
        QCOMPARE(shown.front, QStringLiteral("/saver/only.jpg"));
        QVERIFY(!shown.fading);
        auto *overlay = find("saverLayer")->property("item").value<QQuickItem *>();
        QObject *state = overlay->property("saver").value<QObject *>();
        // The rotation runs even for a single picture, so it is the tick itself that must leave
        // the picture alone.
        QVERIFY(state->property("rotating").toBool());
        QMetaObject::invokeMethod(state, "advance"); // a rotation tick
        QVERIFY(!overlay->findChild<QObject *>(QStringLiteral("saverFade"))->property("running").toBool());
        QCOMPARE(state->property("currentPath").toString(), QStringLiteral("/saver/only.jpg"));
    }

    void hoverEndsTheSaver()
    {
        m_logic->onIdleTimeout();
        QVERIFY(m_logic->screenSaverActive());
        // The overlay has to be up before the pointer moves, since the test is about movement over
        // the saver.
        QTRY_VERIFY(find("saverLayer")->property("item").value<QQuickItem *>());
        QTest::mouseMove(m_window.get(), QPoint(300, 300));
        QTRY_VERIFY(!m_logic->screenSaverActive());
        QCOMPARE(m_logic->idleState(), SplashLogic::IdleState::counting);
    }

    void touchOverTheStartButtonEndsTheSaverOnly()
    {
        QQuickItem *start = find("startButton");
        QVERIFY(start);
        QTest::qWait(700); // the card's entrance
        // Taken once, after the entrance has ended, and used for all the touches below.
        const QPoint at = centreOf(start);
        m_logic->onIdleTimeout();
        QTRY_VERIFY(find("saverLayer")->property("item").value<QQuickItem *>());

        // Each touchEvent() statement sends its event when the temporary sequence is destroyed, so
        // press and release arrive as two separate events.
        QTest::touchEvent(m_window.get(), m_touch).press(0, at, m_window.get());
        QTest::touchEvent(m_window.get(), m_touch).release(0, at, m_window.get());
        QTRY_VERIFY(!m_logic->screenSaverActive());
        // Leaves time for a late click on the button, which would raise the count above 0.
        QTest::qWait(50);
        QCOMPARE(m_counts, 0);
        QCOMPARE(Router::instance()->current(), QStringLiteral("/"));

        // Without the saver the same touch starts the quiz.
        QTest::touchEvent(m_window.get(), m_touch).press(0, at, m_window.get());
        QTest::touchEvent(m_window.get(), m_touch).release(0, at, m_window.get());
        QTRY_COMPARE(Router::instance()->current(), QStringLiteral("/quiz"));
        QCOMPARE(m_counts, 1);
    }

    // A lock left by wrong PINs before (another opening, another run) holds in the dialog:
    // the subtitle says how long, and neither keys nor typing are taken.
    void lockedDialogTakesNothing()
    {
        // Five is the smallest number of failures that locks. With the lock time set to now, the
        // 30 second wait has only just begun and outlasts the test.
        SpUtil::saveDevicePasswordFailures(5);
        SpUtil::saveDevicePasswordLockedAt(QDateTime::currentMSecsSinceEpoch());
        const QPoint corner(m_window->width() - 60, 40);
        QTest::mousePress(m_window.get(), Qt::LeftButton, {}, corner);
        // The button is let go only after the dialog has opened, because the corner answers to a
        // press that is held.
        QTRY_VERIFY(dialog() && dialog()->property("opened").toBool());
        QTest::mouseRelease(m_window.get(), Qt::LeftButton, {}, corner);
        QObject *login = dialog();
        QVERIFY2(login->property("subtitle").toString().startsWith(QStringLiteral("错误次数过多，请 ")),
                 qPrintable(login->property("subtitle").toString()));
        auto *pad = login->property("pad").value<QObject *>();
        QVERIFY(pad);
        auto *entry = pad->property("entry").value<QObject *>();
        // The digits tst_pinlockout uses as the right PIN, so it is the lock and not a wrong entry
        // that keeps the console closed.
        for (const char *d : {"5", "8", "0", "2", "4", "7"})
            QTest::keyClick(m_window.get(), Qt::Key(Qt::Key_0 + (d[0] - '0')));
        QCOMPARE(entry->property("length").toInt(), 0);
        auto *keypad = pad->findChild<QQuickItem *>(QStringLiteral("pinKeypad"));
        QVERIFY(keypad);
        QVERIFY(!keypad->isEnabled());
        QTest::mouseClick(m_window.get(), Qt::LeftButton, {}, centreOf(keypad));
        QCOMPARE(entry->property("length").toInt(), 0);
        QCOMPARE(Router::instance()->current(), QStringLiteral("/"));
    }

    void cornerPinAndConsole()
    {
        QVERIFY(!dialog()); // built on first use
        const QPoint corner(m_window->width() - 60, 40);
        QTest::mousePress(m_window.get(), Qt::LeftButton, {}, corner);
        QTRY_VERIFY(dialog());
        QObject *login = dialog();
        QTRY_VERIFY(login->property("opened").toBool()); // while still held
        QTest::mouseRelease(m_window.get(), Qt::LeftButton, {}, corner);

        // Input inside the dialog is not activity: the saver comes on behind it.
        m_logic->onIdleTimeout();
        // Measured from the dialog's own position, so the click lands inside it wherever it is
        // placed.
        const QPoint header(login->property("x").toInt() + 200, login->property("y").toInt() + 40);
        QTest::mouseClick(m_window.get(), Qt::LeftButton, {}, header);
        // Time for a mistaken activity report to arrive, which would end the saver.
        QTest::qWait(50);
        QVERIFY(m_logic->screenSaverActive());

        // Typing, auto-repeat included, goes to the dialog.
        QKeyEvent repeat(QEvent::KeyPress, Qt::Key_5, Qt::NoModifier, QStringLiteral("5"), true);
        // Sent as a hand-made event because keyClick() cannot mark a press as auto-repeat. This is
        // the first of the six digits; the loop adds the other five.
        QCoreApplication::sendEvent(m_window.get(), &repeat);
        for (const char *d : {"8", "0", "2", "4", "7"}) {
            // The key codes for digits are consecutive: '8' - '0' is 8, and Key_0 + 8 is Key_8.
            const Qt::Key key = Qt::Key(Qt::Key_0 + (d[0] - '0'));
            QTest::keyClick(m_window.get(), key);
        }
        // Getting here also shows that the repeated 5 was taken, since the loop alone enters only
        // five digits.
        QTRY_COMPARE(Router::instance()->current(), QStringLiteral("/setting"));
        // The dialog can still be read after the route has changed, because its page belongs to
        // the test and not to the router.
        QTRY_VERIFY(!login->property("visible").toBool());
    }
};

QUIZMOOR_TEST_MAIN(TestSplashPage)
#include "tst_splashpage.moc"
