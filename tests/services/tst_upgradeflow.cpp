// The upgrade flow the console shows: check, dialog, download, install, end of the
// program; against a real HTTP server on 127.0.0.1.

#include "servicefakes.h"
#include "testhome.h"
#include "testhttpserver.h"
#include "testinstaller.h"
#include "upgradeflow.h"
#include "upgradeservice.h"
#include "../../app/core/appinfo.h"
#include "../../app/core/logger.h"

#include <QCoro/QCoroTask>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace std::chrono_literals;
using Status = UpgradeFlow::Status;
using Panel = UpgradeFlow::Panel;

namespace {

// One snackRequested signal, with the fields in the order of its arguments.
struct Snack
{
    QString title, message, tone;
};

// Flattens the dialog's buttons into strings, so one list comparison covers their text, order and
// enabled state. A button that cannot be pressed reads like "正在安装… (disabled)".
QStringList labels(const QVariantList &actions)
{
    QStringList out;
    for (const QVariant &a : actions) {
        const QVariantMap m = a.toMap();
        out << m.value("label").toString() + (m.value("enabled").toBool() ? "" : " (disabled)");
    }
    return out;
}

} // namespace

// Every test gets a new server, new fakes and a new flow from init(). The temporary directory, the
// program version and the log file are shared by the whole run, so tests that look at the log must
// allow for earlier lines. Tests set the server's answers, drive the flow, and read the results
// from its properties, m_snacks and m_exits.
class TestUpgradeFlow : public QObject
{
    Q_OBJECT

    QTemporaryDir m_tmp;
    std::unique_ptr<TestHttpServer> m_server;
    std::shared_ptr<FakeVerifier> m_verifier;
    std::shared_ptr<RecordingLauncher> m_launcher;
    std::shared_ptr<RecordingOpener> m_opener;
    std::unique_ptr<UpgradeFlow> m_flow;
    QList<Snack> m_snacks;
    // Exit codes the flow asked for. The program's end is replaced by this list, so the test
    // process lives on and can check when the request came.
    QList<int> m_exits;

    // Sets what the version check gets back. A later call replaces the answer for the checks that
    // follow.
    void answerCheck(const QByteArray &body) { m_server->route("/device/service/getversion.html", TestResponse::text(body)); }
    // Makes the check point at an installer on the local server. The address is sent inside double
    // quotes, while other tests send it bare; the flow has to accept both forms.
    void offerInstaller(const TestResponse &response)
    {
        answerCheck("\"" + m_server->url("/setup.exe").toString().toUtf8() + "\"");
        m_server->route("/setup.exe", response);
    }
    QString logText() const
    {
        // Lines may still be waiting to be written, so they are flushed before the file is read.
        Logger::flush();
        QFile f(m_tmp.path() + QStringLiteral("/logs/app_log.txt"));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    // Runs the event loop until the check has finished, so its outcome can be compared right after
    // the call, without polling.
    void checkNow(bool silent = true) { QCoro::waitFor(m_flow->checkUpdateTask(silent)); }

private slots:
    void initTestCase()
    {
        // The expected "latest version" texts contain this number, so it is fixed here and does
        // not follow the build.
        AppInfo::version = QStringLiteral("1.0.3");
        Logger::init(m_tmp.path() + QStringLiteral("/logs"));
    }

    void init()
    {
        // Removes downloads left by an earlier test; cancelReturnsToAvailable expects this folder
        // to hold no files.
        QDir(m_tmp.path() + QStringLiteral("/corvane_update")).removeRecursively();
        m_server = std::make_unique<TestHttpServer>();
        m_verifier = std::make_shared<FakeVerifier>();
        m_launcher = std::make_shared<RecordingLauncher>();
        m_opener = std::make_shared<RecordingOpener>();
        UpgradeConfig c;
        c.baseUrl = m_server->url();
        c.publisher = QStringLiteral("Test Publisher");
        c.tempRoot = m_tmp.path();
        c.downloadReadTimeout = 5s;
        c.verifier = m_verifier;
        c.launcher = m_launcher;
        m_flow = std::make_unique<UpgradeFlow>(std::make_shared<UpgradeService>(c), m_opener);
        // The first delay is the time spent in "ready" before the installation starts by itself,
        // the second the time between the started installer and the program's end. Both are short
        // here, and tests that need to act inside one of them lengthen it.
        m_flow->setDelays(20ms, 40ms);
        m_flow->setVendorUrl(QStringLiteral("https://www.corvane.example/zh/"));
        m_exits.clear();
        // Must be set before any test reaches a started installer, since that path ends in a
        // request to exit.
        m_flow->setExitProgram([this](int code) { m_exits << code; });
        m_snacks.clear();
        connect(m_flow.get(), &UpgradeFlow::snackRequested, this,
                [this](const QString &t, const QString &m, const QString &tone) { m_snacks.append({t, m, tone}); });
    }
    void cleanup()
    {
        // The flow goes first, while the server it sends requests to still exists.
        m_flow.reset();
        m_server.reset();
    }

    // The rows sit on the unit borders: 1023 is still shown in bytes without a decimal, 1024
    // becomes 1.0 KB. 1536 / 1024 gives 1.5 KB, and 54945382 / 1048576 gives 52.4 MB.
    void formatSize_data()
    {
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("0") << qint64(0) << "0 B";
        QTest::newRow("1023") << qint64(1023) << "1023 B";
        QTest::newRow("1024") << qint64(1024) << "1.0 KB";
        QTest::newRow("1536") << qint64(1536) << "1.5 KB";
        QTest::newRow("512 KiB") << qint64(524288) << "512.0 KB";
        QTest::newRow("1 MiB") << qint64(1048576) << "1.0 MB";
        QTest::newRow("52.4 MiB") << qint64(54945382) << "52.4 MB";
    }
    void formatSize()
    {
        QFETCH(qint64, bytes);
        QFETCH(QString, text);
        QCOMPARE(UpgradeFlow::formatSize(bytes), text);
    }

    // Each check outcome, silent and not: state, message, dialog and snackbar.
    void checkOutcomes_data()
    {
        QTest::addColumn<int>("answer"); // 0 update, 1 none, 2 mismatch, 3 no server, 4 a 1 MB answer
        QTest::addColumn<bool>("silent");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("dialog");
        QTest::addColumn<QString>("snack"); // "title|message|tone" or ""
        const QString mismatch = QStringLiteral("后台返回的安装包不适用于当前平台，请检查升级配置");
        // Each outcome appears twice, giving ten rows. State, message and dialog are the same in
        // both; only the snackbar depends on whether the check was silent.
        for (bool silent : {true, false}) {
            const char *s = silent ? "silent" : "manual";
            QTest::addRow("update, %s", s) << 0 << silent << "available" << "发现新版本，可立即更新" << true << "";
            // The card writes a small "v" before the version and the snackbar a capital "V"; both
            // are compared exactly.
            QTest::addRow("latest, %s", s) << 1 << silent << "latest" << "当前已是最新版本 v1.0.3" << false
                                           << (silent ? "" : "检查更新|当前已是最新版本 V1.0.3|success");
            QTest::addRow("mismatch, %s", s) << 2 << silent << "error" << mismatch << false
                                             << (silent ? QString() : "检查更新|" + mismatch + "|danger");
            QTest::addRow("no server, %s", s) << 3 << silent << "error" << "检查更新失败，请检查网络" << false
                                              << (silent ? "" : "检查失败|无法连接更新服务器，请检查网络|danger");
            QTest::addRow("answer not understood, %s", s)
                << 4 << silent << "error"
                << "检查更新失败：服务器返回的内容无法识别" << false
                << (silent ? "" : "检查失败|更新服务器返回的内容无法识别|danger");
        }
    }
    void checkOutcomes()
    {
        QFETCH(int, answer);
        QFETCH(bool, silent);
        QFETCH(QString, status);
        QFETCH(QString, message);
        QFETCH(bool, dialog);
        QFETCH(QString, snack);
        // "null" stands for no update, as "1" does in other tests. The .zip address is well formed
        // but is no installer for this platform.
        switch (answer) {
        case 0: answerCheck("https://d.example/setup.exe"); break;
        case 1: answerCheck("null"); break;
        case 2: answerCheck("https://d.example/setup.zip"); break;
        case 3: m_server->close(); break;
        case 4:
            // The megabyte of spaces ends in a valid installer address. Trimming the answer would
            // therefore find an update; the row passes only if an answer of this size is rejected.
            answerCheck(QByteArray(1024 * 1024, ' ') + "https://d.example/setup.exe");
            break;
        }
        // Created after the server is prepared and before the check, so it counts the signals of
        // this one check.
        QSignalSpy changes(m_flow.get(), &UpgradeFlow::changed);
        checkNow(silent);
        QCOMPARE(m_flow->upgradeStatus(), status);
        QCOMPARE(m_flow->upgradeMessage(), message);
        QCOMPARE(m_flow->dialogOpen(), dialog);
        // Only a usable answer leaves a package address behind; after a mismatch the rejected one
        // must not be kept, or a download could start from it.
        QCOMPARE(m_flow->packageUrl(), answer == 0 ? QStringLiteral("https://d.example/setup.exe") : QString());
        QVERIFY(!m_flow->isCheckingUpdate());
        QCOMPARE(m_snacks.size(), snack.isEmpty() ? 0 : 1);
        if (!snack.isEmpty())
            QCOMPARE(QStringList({m_snacks[0].title, m_snacks[0].message, m_snacks[0].tone}), snack.split(u'|'));
        QVERIFY(changes.size() >= 2); // "checking", then the outcome
        // The dialog stays closed after a mismatch, but its title already follows the error state.
        if (answer == 2)
            QVERIFY(m_flow->dialogTitle() == QStringLiteral("更新未完成"));
    }

    void oneCheckAtATime()
    {
        TestResponse slow = TestResponse::text("1");
        // The delay keeps the first check open while the calls below are made.
        slow.headerDelayMs = 200;
        m_server->route("/device/service/getversion.html", slow);
        m_flow->checkUpdate(false);
        // No event loop has run since the call, so the "checking" state must be set before
        // checkUpdate returns.
        QVERIFY(m_flow->isCheckingUpdate());
        QCOMPARE(m_flow->upgradeStatus(), QStringLiteral("checking"));
        QVERIFY(m_flow->checkBusy());
        QVERIFY(!m_flow->checkEnabled());
        // Both calls must be dropped, not queued: the server sees one request in the end, and the
        // single snackbar belongs to the first check.
        m_flow->checkUpdate(false);
        m_flow->checkUpdate(true);
        QTRY_VERIFY(!m_flow->isCheckingUpdate());
        QCOMPARE(m_server->requests().size(), 1);
        QCOMPARE(m_snacks.size(), 1);
        QVERIFY(m_flow->checkEnabled());
    }

    // From the download on, the installer is on its way: no check starts, and the result of
    // one that was running never replaces "downloading", "ready" or "installing".
    void aCheckNeverReplacesTheInstallation_data()
    {
        QTest::addColumn<QString>("when");
        QTest::newRow("asked in ready") << "ready";
        QTest::newRow("asked while installing") << "installing";
        QTest::newRow("running when the download starts") << "running";
    }
    void aCheckNeverReplacesTheInstallation()
    {
        QFETCH(QString, when);
        TestResponse r = TestResponse::bytes(testinstaller::minimalPe(8192), 2048);
        r.chunkDelayMs = 20;
        offerInstaller(r);
        checkNow();
        QCOMPARE(m_flow->upgradeStatus(), QStringLiteral("available"));
        // The verifier withholds its answer until release(), which keeps the flow in "installing"
        // for as long as the test needs.
        m_verifier->hold = true;
        // The "ready" row has to ask for a check within that state, so it gets 600 ms; the other
        // rows pass through it quickly.
        m_flow->setDelays(when == QLatin1String("ready") ? 600ms : 20ms, 40ms);
        QStringList seen;
        connect(m_flow.get(), &UpgradeFlow::changed, this, [&] {
            // The signal also comes for download progress, so a status is noted only when it
            // differs from the last one.
            if (seen.isEmpty() || seen.last() != m_flow->upgradeStatus())
                seen << m_flow->upgradeStatus();
        });
        // Taken after the first check, so the download is the one request that may be added.
        const qsizetype requestsBefore = m_server->requests().size();

        if (when == QLatin1String("running")) {
            // The second check would answer "latest", which must not replace the update already
            // found once its download has begun. The held verifier keeps the installation open
            // until that late answer has arrived.
            TestResponse slow = TestResponse::text("1");
            slow.headerDelayMs = 400;
            m_server->route("/device/service/getversion.html", slow);
            m_flow->checkUpdate(false);
            QVERIFY(m_flow->isCheckingUpdate());
            m_flow->showUpdateDialog(); // the dialog offers the update found before
            m_flow->dialogAction(QStringLiteral("update"));
            QTRY_VERIFY(!m_flow->isCheckingUpdate());
            QTRY_COMPARE(m_flow->upgradeStatus(), QStringLiteral("installing"));
        } else {
            m_flow->downloadAndInstallUpgrade();
            QTRY_COMPARE(m_flow->upgradeStatus(), when);
            m_flow->checkUpdate(false);
            QVERIFY(!m_flow->isCheckingUpdate());
            QCOMPARE(m_flow->upgradeStatus(), when);
            QCOMPARE(m_server->requests().size(), requestsBefore + 1); // the download only
            QTRY_COMPARE(m_flow->upgradeStatus(), QStringLiteral("installing"));
        }
        // With the verifier's answer the installer is started and the exit follows after the
        // second delay.
        m_verifier->release();
        QTRY_COMPARE(m_exits, QList<int>{0});
        QCOMPARE(m_launcher->starts.size(), 1);
        QCOMPARE(m_flow->upgradeStatus(), QStringLiteral("installing"));
        // In the "running" row the list may begin with "checking", so the comparison starts at the
        // first "downloading". From there the exact match shows that no other status came in
        // between or afterwards.
        const qsizetype from = seen.indexOf(QStringLiteral("downloading"));
        QVERIFY(from >= 0);
        QCOMPARE(seen.mid(from), QStringList({"downloading", "ready", "installing"}));
        // The extra checks were not silent, so a snackbar would show that one of them ran or
        // reported its result.
        QVERIFY(m_snacks.isEmpty());
    }

    // The dialog for every state the flow passes through, on the way to a started installer.
    void dialogTable()
    {
        // 40 KiB in pieces of 4 KiB makes ten chunks with a pause of 30 ms each, which leaves time
        // to look at the dialog while the download runs.
        TestResponse r = TestResponse::bytes(testinstaller::minimalPe(40 * 1024), 4096);
        r.chunkDelayMs = 30;
        offerInstaller(r);
        m_verifier->hold = true;
        m_flow->setDelays(400ms, 600ms); // long enough to look at "ready" and at the final message

        checkNow();
        QVERIFY(m_flow->dialogOpen());
        // Compares the whole dialog at one moment, and that its subtitle is the flow's current
        // message. A failing QCOMPARE returns from the lambda only: the test is marked as failed,
        // but the steps after the call still run.
        auto expect = [this](const char *state, const QString &title, const QString &icon, const QString &tone,
                             Panel panel, const QStringList &actions, bool closable) {
            QCOMPARE(m_flow->upgradeStatus(), QString::fromLatin1(state));
            QCOMPARE(m_flow->dialogTitle(), title);
            QCOMPARE(m_flow->dialogIcon(), icon);
            QCOMPARE(m_flow->dialogTone(), tone);
            QCOMPARE(m_flow->dialogPanel(), panel);
            QCOMPARE(labels(m_flow->dialogActions()), actions);
            QCOMPARE(m_flow->dialogClosable(), closable);
            QCOMPARE(m_flow->dialogSubtitle(), m_flow->upgradeMessage());
        };
        const QString found = QStringLiteral("发现新版本");
        const QString update = QStringLiteral("system_update");
        expect("available", found, update, "brand", Panel::none, {"暂不更新", "立即更新"}, true);

        // The state changes inside the call itself, so the next lines compare it without waiting.
        m_flow->dialogAction(QStringLiteral("update"));
        QCOMPARE(m_flow->upgradeMessage(), QStringLiteral("正在下载安装包…"));
        expect("downloading", found, update, "brand", Panel::download, {"取消下载"}, false);
        m_flow->closeDialog(); // not while downloading
        QVERIFY(m_flow->dialogOpen());
        QVERIFY(m_flow->isUpgrading());
        QVERIFY(!m_flow->checkEnabled());
        // Progress arrives through the event loop, so this waits for the first bytes; the size and
        // percentage texts have nothing to show before that.
        QTRY_VERIFY(m_flow->downloadedBytes() > 0);
        QVERIFY(m_flow->totalKnown());
        QCOMPARE(m_flow->totalBytes(), qint64(40 * 1024));
        QVERIFY(m_flow->percentText().endsWith(u'%'));
        // The total is 40 * 1024 bytes, shown as 40.0 KB.
        QVERIFY(m_flow->sizeText().endsWith(QStringLiteral(" / 40.0 KB")));

        QTRY_COMPARE(m_flow->upgradeStatus(), QStringLiteral("ready"));
        QCOMPARE(m_flow->downloadProgress(), 1.0);
        QCOMPARE(m_flow->percentText(), QStringLiteral("100.0%"));
        QCOMPARE(m_flow->upgradeMessage(), QStringLiteral("下载完成，即将静默安装并重启"));
        // In "ready" the user can still put the installation off, start it at once, or do nothing
        // and let the delay start it.
        expect("ready", found, update, "brand", Panel::done, {"暂不更新", "立即安装"}, true);

        QTRY_COMPARE(m_flow->upgradeStatus(), QStringLiteral("installing"));
        QCOMPARE(m_flow->upgradeMessage(), QStringLiteral("正在安装…"));
        // From here the dialog can neither be closed nor used: its one button is disabled until
        // the program ends.
        expect("installing", found, update, "brand", Panel::done, {"正在安装… (disabled)"}, false);
        QVERIFY(m_flow->isUpgrading());
        m_flow->installDownloadedPackage(); // a second tap starts nothing more
        m_verifier->release();
        QTRY_COMPARE(m_flow->upgradeMessage(), QStringLiteral("安装已启动，程序即将重启"));
        QCOMPARE(m_launcher->starts.size(), 1);
        // Each recorded start is the program followed by its arguments, so the first entry must be
        // the downloaded file and the rest the switches.
        QCOMPARE(m_launcher->starts[0].mid(1),
                 installerSwitches);
        QCOMPARE(m_launcher->starts[0][0], m_flow->downloadedFile());
        // The second delay of 600 ms gives the user time to read the final message before the
        // program goes.
        QVERIFY(m_exits.isEmpty()); // only after the wait
        QTRY_COMPARE(m_exits, QList<int>{0});
    }

    void errorDialogAndRecheck()
    {
        // The check succeeds and the download fails, so the error comes from the download step.
        offerInstaller(TestResponse::text("gone", 404));
        checkNow();
        QCoro::waitFor(m_flow->downloadAndInstallTask());
        QCOMPARE(m_flow->upgradeStatus(), QStringLiteral("error"));
        QCOMPARE(m_flow->upgradeMessage(), QStringLiteral("下载失败: Exception: 下载失败：HTTP 404"));
        // The failure is logged with the same text the user sees, under the upgrade tag.
        QVERIFY(logText().contains(QStringLiteral("ERROR: 【升级】下载失败: Exception: 下载失败：HTTP 404")));
        QCOMPARE(m_flow->dialogTitle(), QStringLiteral("更新未完成"));
        QCOMPARE(m_flow->dialogIcon(), QStringLiteral("error_outline"));
        QCOMPARE(m_flow->dialogTone(), QStringLiteral("danger"));
        QCOMPARE(m_flow->dialogPanel(), Panel::error);
        // After an error the update button stays visible but disabled; the way on is a new check.
        QCOMPARE(labels(m_flow->dialogActions()), QStringList({"重新检查", "立即更新 (disabled)"}));
        QVERIFY(m_flow->dialogClosable());

        answerCheck("1");
        m_flow->dialogAction(QStringLiteral("recheck"));
        // The dialog closes within the call, before the new check has an answer.
        QVERIFY(!m_flow->dialogOpen());
        QTRY_COMPARE(m_flow->upgradeStatus(), QStringLiteral("latest"));
        QCOMPARE(m_snacks.size(), 1); // a re-check is not silent
    }

    void cancelReturnsToAvailable()
    {
        TestResponse r = TestResponse::bytes(testinstaller::minimalPe(8192), 1024);
        // A minute between chunks means the download cannot complete during the test, so leaving
        // "downloading" for "available" is the work of the cancel.
        r.chunkDelayMs = 60000;
        offerInstaller(r);
        checkNow();
        m_flow->downloadAndInstallUpgrade();
        // Cancels only after some bytes have arrived, so there is a partly written file to remove.
        QTRY_VERIFY(m_flow->downloadedBytes() > 0);
        m_flow->dialogAction(QStringLiteral("cancel"));
        QCOMPARE(m_flow->upgradeStatus(), QStringLiteral("downloading")); // until the download notices
        QTRY_COMPARE(m_flow->upgradeStatus(), QStringLiteral("available"));
        QCOMPARE(m_flow->upgradeMessage(), QStringLiteral("已取消下载"));
        QCOMPARE(m_flow->dialogTitle(), QStringLiteral("发现新版本"));
        // The update found before is still on offer, and the download can be started again without
        // a new check.
        QCOMPARE(labels(m_flow->dialogActions()), QStringList({"暂不更新", "立即更新"}));
        // A cancel is the user's wish and not a failure, so it must not appear in the log as one.
        QVERIFY(!logText().contains(QStringLiteral("【升级】下载失败: 下载已取消")));
        // The partly written installer is deleted together with the cancelled download.
        QVERIFY(QDir(m_tmp.path() + "/corvane_update").entryList(QDir::Files).isEmpty());
    }

    void unknownSizeShowsNoPercentage()
    {
        TestResponse r = TestResponse::bytes(testinstaller::minimalPe(512 * 1024), 64 * 1024);
        // Without an announced length the total is unknown: it reads -1, the percentage is empty,
        // the size has no "/ total" part and the progress stays at 0.
        r.announceLength = false;
        r.chunkDelayMs = 5;
        offerInstaller(r);
        checkNow();
        QList<QPair<QString, QString>> shown;
        connect(m_flow.get(), &UpgradeFlow::changed, this, [&] {
            if (m_flow->status() == Status::downloading && m_flow->downloadedBytes() > 0)
                shown.append({m_flow->percentText(), m_flow->sizeText()});
        });
        // The refusal ends the task in "error" instead of a started installer, so the download
        // figures can still be looked at below.
        m_verifier->answer.trusted = false;
        QCoro::waitFor(m_flow->downloadAndInstallTask());
        // Without this check the loop would also pass if no progress had been shown at all.
        QVERIFY(!shown.isEmpty());
        for (const auto &[percent, size] : shown) {
            QCOMPARE(percent, QString());
            QVERIFY(!size.contains(u'/'));
        }
        // All 512 * 1024 bytes were counted even though the total was never known.
        QCOMPARE(shown.last().second, QStringLiteral("512.0 KB"));
        QCOMPARE(m_flow->downloadProgress(), 0.0);
        QCOMPARE(m_flow->totalBytes(), qint64(-1));
        // The unverified installer was refused.
        QCOMPARE(m_flow->upgradeStatus(), QStringLiteral("error"));
        QCOMPARE(m_flow->upgradeMessage(), QStringLiteral("安装失败，请手动安装或联系技术支持"));
        QVERIFY(m_launcher->starts.isEmpty());
        QVERIFY(m_exits.isEmpty());
    }

    // Each row meets a different obstacle: nothing was downloaded, the file vanished, the system
    // cannot run it, or the start failed. The first two share a message because in both there is
    // no file to install.
    void installFailures_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("message");
        QTest::newRow("no download yet") << 0 << "安装包不存在，请重新下载";
        QTest::newRow("file removed meanwhile") << 1 << "安装包不存在，请重新下载";
        QTest::newRow("not Windows") << 2 << "安装包已通过校验，但它是 Windows 安装程序，当前系统无法安装";
        QTest::newRow("start failed") << 3 << "安装失败，请手动安装或联系技术支持";
    }
    void installFailures()
    {
        QFETCH(int, kind);
        QFETCH(QString, message);
        offerInstaller(TestResponse::bytes(testinstaller::minimalPe(2048)));
        // Kind 0 skips the check and the download, so the installation is asked for with no file
        // known.
        if (kind > 0) {
            checkNow();
            // One second in "ready" lets the test break something and install by hand before the
            // automatic installation begins.
            m_flow->setDelays(1s, 40ms); // "ready" for the tap below
            m_flow->downloadAndInstallUpgrade();
            QTRY_COMPARE(m_flow->upgradeStatus(), QStringLiteral("ready"));
        }
        if (kind == 1)
            QVERIFY(QFile::remove(m_flow->downloadedFile()));
        // Takes the answer from RunnerLauncher itself, so the flow is tested with that launcher's
        // own result and not with a copy written here.
        if (kind == 2)
            m_launcher->answer = RunnerLauncher().startDetached(QString(), {});
        if (kind == 3)
            m_launcher->answer = {LaunchResult::Outcome::failed, QStringLiteral("no")};
        // This is the user's tap on install; the download's task is still waiting out its delay at
        // this point.
        QCoro::waitFor(m_flow->installTask());
        QCOMPARE(m_flow->upgradeStatus(), QStringLiteral("error"));
        QCOMPARE(m_flow->upgradeMessage(), message);
        QVERIFY(m_exits.isEmpty());
        if (kind > 0) {
            // The installation due after the wait comes too, meets the same failure and
            // ends: the download's task is over before the next test.
            QSignalSpy changes(m_flow.get(), &UpgradeFlow::changed);
            // The spy was created after the first failure, so the change it sees comes from the
            // delayed attempt.
            QTRY_VERIFY(!changes.isEmpty());
            QCOMPARE(m_flow->upgradeStatus(), QStringLiteral("error"));
            QCOMPARE(m_flow->upgradeMessage(), message);
            QVERIFY(m_exits.isEmpty());
        }
    }

    void downloadNeedsACheckFirst()
    {
        // No check has found a package address yet, so the flow asks for a check and sends no
        // request.
        m_flow->downloadAndInstallUpgrade();
        QCOMPARE(m_flow->upgradeStatus(), QStringLiteral("available"));
        QCOMPARE(m_flow->upgradeMessage(), QStringLiteral("请先点击「检查更新」"));
        QVERIFY(m_server->requests().isEmpty());
    }

    void showDialogFromAnotherState()
    {
        answerCheck("1");
        checkNow();
        QCOMPARE(m_flow->upgradeStatus(), QStringLiteral("latest"));
        // Opening the dialog by hand moves the flow from "latest" to "available" and shows a
        // general text, since no check has found an update.
        m_flow->showUpdateDialog();
        QCOMPARE(m_flow->upgradeStatus(), QStringLiteral("available"));
        QCOMPARE(m_flow->dialogSubtitle(), QStringLiteral("检测到新版本可用，建议立即更新"));
        QCOMPARE(m_flow->cardMessage(), QStringLiteral("联网检查最新版本，下载完成后自动安装并重启"));
        m_flow->dialogAction(QStringLiteral("later"));
        QVERIFY(!m_flow->dialogOpen());
    }

    // The console is left during a download and opened again: nothing restarts, nothing
    // is reset, and the completion still installs and ends the program.
    void visitsDuringADownload()
    {
        TestResponse r = TestResponse::bytes(testinstaller::minimalPe(16 * 1024), 2048);
        r.chunkDelayMs = 40;
        offerInstaller(r);
        // A visit starts the silent check by itself, and the update it finds opens the dialog.
        m_flow->beginVisit();
        QTRY_VERIFY(m_flow->dialogOpen());
        QCOMPARE(m_server->requests().size(), 1);
        m_flow->downloadAndInstallUpgrade();
        QTRY_VERIFY(m_flow->downloadedBytes() > 0);

        m_flow->endVisit();
        // Leaving closes the dialog even during a download, although closeDialog() refuses to do
        // so in that state. The download goes on.
        QVERIFY(!m_flow->dialogOpen());
        QCOMPARE(m_flow->upgradeStatus(), QStringLiteral("downloading"));
        m_flow->beginVisit(); // the console again
        QCOMPARE(m_flow->upgradeStatus(), QStringLiteral("downloading"));
        // The console is left again before the download ends, so the installation and the exit
        // below happen with no visit open.
        m_flow->endVisit();

        QTRY_COMPARE(m_exits, QList<int>{0});
        QCOMPARE(m_server->requests().size(), 2); // one check, one download: no second check
        QCOMPARE(m_launcher->starts.size(), 1);
    }

    // A visit after an ordinary one starts afresh with a silent check.
    void aNewVisitStartsIdleAndChecks()
    {
        answerCheck("1");
        m_flow->beginVisit();
        // The visit puts the flow into "checking" before it returns, without waiting for the event
        // loop.
        QCOMPARE(m_flow->upgradeStatus(), QStringLiteral("checking"));
        QTRY_COMPARE(m_flow->upgradeStatus(), QStringLiteral("latest"));
        m_flow->endVisit();
        // The answer changes between the visits, so "available" can only come from a new check and
        // not from a remembered result.
        answerCheck("https://d.example/setup.exe");
        m_flow->beginVisit();
        QTRY_COMPARE(m_flow->upgradeStatus(), QStringLiteral("available"));
        QVERIFY(m_flow->dialogOpen());
        // Checks started by a visit are silent, whatever they find.
        QVERIFY(m_snacks.isEmpty());
    }

    // Without an update address, or when the system's packages update the program, a visit
    // and every button do nothing: no request, no error, no log line; About says why.
    void offMeansNoCheckNoErrorNoRequest_data()
    {
        QTest::addColumn<bool>("noAddress");
        QTest::newRow("no address") << true;
        QTest::newRow("system packages") << false;
    }
    void offMeansNoCheckNoErrorNoRequest()
    {
        QFETCH(bool, noAddress);
        if (noAddress) {
            // The config has no base address, and the service built from it makes the flow report
            // noAddress without a further call.
            UpgradeConfig c;
            c.tempRoot = m_tmp.path();
            m_flow = std::make_unique<UpgradeFlow>(std::make_shared<UpgradeService>(c), m_opener);
            m_flow->setVendorUrl(QString());
            QCOMPARE(m_flow->availability(), UpgradeFlow::Availability::noAddress);
        } else {
            QCOMPARE(m_flow->availability(), UpgradeFlow::Availability::on);
            // Here the service still has the server's address, so a request sent in spite of the
            // setting would be counted.
            m_flow->setAvailability(UpgradeFlow::Availability::systemPackages);
        }
        answerCheck("https://d.example/setup.exe");
        // The log is shared with earlier tests, so it is compared with its state before the visit
        // and not with an empty file.
        const QString logBefore = logText();
        m_flow->beginVisit();
        m_flow->checkUpdate(false);
        m_flow->downloadAndInstallUpgrade();
        // Gives a check or download started by mistake the time to reach the server or the log
        // before the comparisons.
        QTest::qWait(50);
        QCOMPARE(m_flow->upgradeStatus(), QStringLiteral("idle"));
        QVERIFY(!m_flow->updatesOn());
        QVERIFY(m_flow->offMessage().contains(noAddress ? QStringLiteral("未配置") : QStringLiteral("apt")));
        QVERIFY(m_server->requests().isEmpty());
        QVERIFY(m_snacks.isEmpty());
        QCOMPARE(logText(), logBefore);
        if (noAddress) {
            m_flow->openInBrowser(); // no vendor address: nothing to open
            QTest::qWait(20);
            QVERIFY(m_opener->opened.isEmpty());
        }
    }

    void websiteOpensThroughTheSeam()
    {
        // The host is taken from the vendor address set in init(), without scheme and path.
        QCOMPARE(m_flow->vendorHost(), QStringLiteral("www.corvane.example"));
        m_flow->openInBrowser();
        // The opener is a recorder, so no browser starts; the comparison waits because the call
        // may reach it later.
        QTRY_COMPARE(m_opener->opened, QStringList{QStringLiteral("https://www.corvane.example/zh/")});
    }
};

QUIZMOOR_TEST_MAIN(TestUpgradeFlow)
#include "tst_upgradeflow.moc"
