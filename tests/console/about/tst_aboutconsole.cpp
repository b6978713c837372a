// The upgrade flow where it meets the console: what a console visit starts, the notices
// it shows, the About tab and the dialog on the page, and leaving the console while a
// download runs (the console's controller is gone; the download still installs and ends
// the program).

#include "../consoletesting.h"
#include "bank/questiondbservice.h"
#include "servicefakes.h"
#include "shell/appui.h"
#include "testhome.h"
#include "testhttpserver.h"
#include "testinstaller.h"
#include "upgradeflow.h"
#include "upgradeservice.h"
#include "core/appinfo.h"

#include <QCoro/QCoroTask>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QtTest>

using namespace std::chrono_literals;

class TestAboutConsole : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    std::unique_ptr<TestHttpServer> m_server;
    std::shared_ptr<RecordingLauncher> m_launcher;
    UpgradeFlow *m_flow = nullptr;
    QList<int> m_exits;

    void answerCheck(const QByteArray &body)
    {
        m_server->route("/device/service/getversion.html", TestResponse::text(body));
    }

private slots:
    void initTestCase()
    {
        AppUi::loadFonts();
        AppInfo::version = QStringLiteral("1.0.3");
        const QString failure = QCoro::waitFor(QuestionDbService::init(m_dir.path()));
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }

    void init()
    {
        dropTestSettings();
        openTestSettings();
        ControllerRegistry::instance().clear();
        m_server = std::make_unique<TestHttpServer>();
        m_launcher = std::make_shared<RecordingLauncher>();
        UpgradeConfig c;
        c.baseUrl = m_server->url();
        c.publisher = QStringLiteral("Test Publisher");
        c.tempRoot = m_dir.path();
        c.verifier = std::make_shared<FakeVerifier>();
        c.launcher = m_launcher;
        auto flow = std::make_unique<UpgradeFlow>(std::make_shared<UpgradeService>(c), nullptr);
        flow->setDelays(10ms, 10ms);
        m_exits.clear();
        flow->setExitProgram([this](int code) { m_exits << code; });
        m_flow = flow.get();
        UpgradeFlow::setShared(std::move(flow));
    }
    void cleanup()
    {
        ControllerRegistry::instance().clear();
        QTest::qWait(0);
        UpgradeFlow::setShared(nullptr);
        m_server.reset();
    }

    // Opening the console with an update on the server opens the dialog by itself and
    // shows no notice; with none, the card reads "latest" and no notice either.
    void aVisitChecksSilently_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("dialog");
        QTest::newRow("update") << QByteArray("https://d.example/setup.exe") << "available" << true;
        QTest::newRow("none") << QByteArray("1") << "latest" << false;
    }
    void aVisitChecksSilently()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, status);
        QFETCH(bool, dialog);
        answerCheck(body);
        SnackSpy snacks;
        ConsoleFixture f;
        QCOMPARE(f.logic->about()->upgrade(), m_flow);
        QTRY_COMPARE(m_flow->upgradeStatus(), status);
        QCOMPARE(m_flow->dialogOpen(), dialog);
        QCOMPARE(snacks.count(), 0);
        if (status == QLatin1String("latest"))
            QCOMPARE(m_flow->cardMessage(), QStringLiteral("当前已是最新版本 v1.0.3"));
    }

    // A manual check shows its notice through the console's snack, in the tone's colour.
    void manualChecksShowNotices_data()
    {
        QTest::addColumn<bool>("serverUp");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QColor>("colour");
        QTest::newRow("latest") << true << "检查更新" << "当前已是最新版本 V1.0.3" << QColor::fromRgb(0x12A150);
        QTest::newRow("no network") << false << "检查失败" << "无法连接更新服务器，请检查网络"
                                    << QColor::fromRgb(0xDC3545);
    }
    void manualChecksShowNotices()
    {
        QFETCH(bool, serverUp);
        QFETCH(QString, title);
        QFETCH(QString, message);
        QFETCH(QColor, colour);
        answerCheck("1");
        if (!serverUp)
            m_server->close();
        ConsoleFixture f;
        QTRY_VERIFY(!m_flow->isCheckingUpdate());
        SnackSpy snacks;
        f.logic->about()->checkUpdate(false);
        QTRY_COMPARE(snacks.count(), 1);
        QCOMPARE(snacks.lastTitle(), title);
        QCOMPARE(snacks.lastMessage(), message);
        QCOMPARE(snacks.lastBackground(), colour);
        if (!serverUp)
            QCOMPARE(m_flow->cardMessage(), QStringLiteral("检查更新失败，请检查网络"));
    }

    // The console is left while the installer downloads: its controller is disposed, the
    // download goes on, and its end still starts the installer and ends the program. A
    // notice of the flow after that reaches no console.
    void leavingTheConsoleDuringADownload()
    {
        TestResponse r = TestResponse::bytes(testinstaller::minimalPe(32 * 1024), 2048);
        r.chunkDelayMs = 25;
        answerCheck("\"" + m_server->url("/setup.exe").toString().toUtf8() + "\"");
        m_server->route("/setup.exe", r);

        ControllerRegistry::instance().lazyPut<SettingLogic>([] { return new SettingLogic; });
        QPointer<SettingLogic> logic = ControllerRegistry::instance().find<SettingLogic>();
        QVERIFY(logic);
        QTRY_VERIFY(m_flow->dialogOpen());
        logic->about()->downloadAndInstallUpgrade();
        QTRY_VERIFY(m_flow->downloadedBytes() > 0);

        ControllerRegistry::instance().remove<SettingLogic>();
        QTRY_VERIFY(!logic); // disposed
        QVERIFY(!m_flow->dialogOpen());
        QCOMPARE(m_flow->upgradeStatus(), QStringLiteral("downloading"));

        SnackSpy snacks;
        QTRY_COMPARE(m_exits, QList<int>{0});
        QCOMPARE(m_launcher->starts.size(), 1);
        QCOMPARE(m_launcher->starts[0].mid(1),
                 installerSwitches);
        m_flow->checkUpdate(false); // nobody listens any more
        QTRY_VERIFY(!m_flow->isCheckingUpdate());
        QCOMPARE(snacks.count(), 0);
    }

    // The page: tab 5 shows the About tab with the card; the dialog opens by itself and
    // its buttons drive the flow.
    void thePageShowsTheTabAndTheDialog()
    {
        answerCheck("https://d.example/setup.exe");
        ConsoleFixture f;
        QTRY_VERIFY(m_flow->dialogOpen());

        std::unique_ptr<QQmlEngine> engine(AppUi::createEngine());
        QQuickWindow window;
        window.resize(1280, 800);
        QQmlComponent component(engine.get(), QUrl(QStringLiteral("qrc:/Quizmoor/console/shell/SettingPage.qml")));
        QVERIFY2(component.isReady(), qPrintable(component.errorString()));
        // Built inside the window, as the route stack does.
        std::unique_ptr<QObject> object(component.beginCreate(engine->rootContext()));
        auto *page = qobject_cast<QQuickItem *>(object.get());
        QVERIFY(page);
        page->setParentItem(window.contentItem());
        page->setProperty("logic", QVariant::fromValue(f.logic.get()));
        component.completeCreate();
        page->setSize(window.size());
        window.show();

        f.logic->setCurrentTab(5);
        QTRY_VERIFY(page->findChild<QQuickItem *>(QStringLiteral("upgradeCard")));
        QQuickItem *card = page->findChild<QQuickItem *>(QStringLiteral("upgradeCard"));
        QTRY_VERIFY(card->width() > 0 && card->width() <= 660);

        QTRY_VERIFY(page->findChild<QObject *>(QStringLiteral("upgradeDialog")) != nullptr);
        QObject *dialog = page->findChild<QObject *>(QStringLiteral("upgradeDialog"));
        QTRY_VERIFY(dialog->property("opened").toBool());
        QCOMPARE(dialog->property("title").toString(), QStringLiteral("发现新版本"));
        QCOMPARE(dialog->property("showClose").toBool(), true);

        // "暂不更新" closes it; the flow follows.
        auto *later = dialog->findChild<QQuickItem *>(QStringLiteral("upgradeDialogAction0"));
        QVERIFY(later);
        QCOMPARE(later->property("label").toString(), QStringLiteral("暂不更新"));
        QMetaObject::invokeMethod(later, "pressed");
        QVERIFY(!m_flow->dialogOpen());
        QTRY_VERIFY(!dialog->property("visible").toBool());

        // The flow opens it again (as a later check would).
        m_flow->showUpdateDialog();
        QTRY_VERIFY(dialog->property("opened").toBool());
    }
};

QUIZMOOR_TEST_MAIN(TestAboutConsole)
#include "tst_aboutconsole.moc"
