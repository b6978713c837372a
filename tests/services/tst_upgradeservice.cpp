// The update service against a real HTTP server on 127.0.0.1 started by each test.

#include "servicefakes.h"
#include "testhome.h"
#include "testhttpserver.h"
#include "testinstaller.h"
#include "upgradeservice.h"
#include "../../app/core/logger.h"

#include <QCoro/QCoroTask>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

using namespace std::chrono_literals;

namespace {

// Gives exactly size bytes that begin like a real installer: a smaller size cuts the minimal PE
// short, a larger one pads it with 'x'. So executable(1023) keeps the right first bytes and fails
// on length alone.
QByteArray executable(int size)
{
    QByteArray b = testinstaller::minimalPe(1024);
    if (size <= b.size())
        return b.left(size);
    b.resize(size, 'x');
    return b;
}

// QCoro::waitFor never returns when the task throws: the failure is caught inside a
// coroutine and handed back as text.
template<class T> QCoro::Task<QString> catchFailure(QCoro::Task<T> task)
{
    // The cancel handler stands first, so a cancelled download keeps its own "cancelled: " prefix
    // and can't be mistaken for an ordinary failure, whose text is passed on unchanged.
    try {
        co_await std::move(task);
    } catch (const UpgradeCancelledException &e) {
        co_return QStringLiteral("cancelled: ") + QString::fromUtf8(e.what());
    } catch (const std::exception &e) {
        co_return QString::fromUtf8(e.what());
    }
    // A marker no failure text equals, so a test that expects an error fails clearly when the task
    // succeeds. downloadFolderIsTheUsersOwn compares against it to prove success.
    co_return QStringLiteral("<no failure>");
}

// The task is moved into catchFailure's parameter and so lives in that coroutine's frame until it
// has finished. The value of a successful task is dropped; tests that need it call QCoro::waitFor
// directly.
template<class T> QString failureOf(QCoro::Task<T> task)
{
    return QCoro::waitFor(catchFailure(std::move(task)));
}

// Routes /hop1 … /hopN on server, each redirecting with status to the next, the last to
// target; returns the first address.
QUrl redirectChain(TestHttpServer &server, int hops, const QByteArray &target, int status = 302)
{
    // With hops = 3, /hop1 leads to /hop2, /hop2 to /hop3 and /hop3 to target. hops must be at
    // least 1: with 0 nothing is routed, yet the address of /hop1 is still returned.
    for (int i = 1; i <= hops; ++i) {
        const QByteArray next = i == hops ? target : "/hop" + QByteArray::number(i + 1);
        server.route("/hop" + QByteArray::number(i), TestResponse::redirect(next, status));
    }
    return server.url(QStringLiteral("/hop1"));
}

// The paths asked for; a client may send a request again on a fresh connection.
QSet<QByteArray> targets(const TestHttpServer &server)
{
    // A set folds repeated requests into one, so callers can compare which addresses were visited
    // without depending on how often each was sent. Order is lost too; tests that need it look at
    // requests().last().
    QSet<QByteArray> asked;
    for (const TestRequest &r : server.requests())
        asked << r.target;
    return asked;
}

// Uses lstat, so a link is reported itself and not its target. The mask drops the file type and
// keeps the permission bits; a path that can't be read gives mode_t(-1), which no masked mode can
// equal.
mode_t modeOf(const QString &path)
{
    struct stat st = {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : mode_t(-1);
}

} // namespace

// QtTest runs initTestCase once and init before each test row. The temporary folder, the log and
// the certificate therefore last for the whole run, while the verifier, the launcher and the
// download folder start afresh. Each slot whose name ends in _data supplies the rows for the slot
// it is named after.
class TestUpgradeService : public QObject
{
    Q_OBJECT

    QTemporaryDir m_tmp;
    // Set in initTestCase and read by logText; nothing in this class empties the log between rows,
    // so its text can include lines from earlier tests. Check for text that is specific to the
    // row.
    QString m_logs;
    TestTls m_tls; // a loopback https server's certificate, trusted by this process
    // Shared with the service through config(), so a test can change the answer after the service
    // has been built and the service will see it.
    std::shared_ptr<FakeVerifier> m_verifier;
    // Also shared with the service: it keeps the recorded starts, which install() reads once the
    // service has finished.
    std::shared_ptr<RecordingLauncher> m_launcher;

    // Builds the settings common to all tests, pointed at the given server. Call it after init()
    // has made the fakes and before the server is closed, since the address is taken here. Tests
    // change the returned copy before they construct the service.
    UpgradeConfig config(const TestHttpServer &server)
    {
        UpgradeConfig c;
        c.baseUrl = server.url();
        c.referer = QStringLiteral("https://www.corvane.example/");
        c.publisher = QStringLiteral("Test Publisher");
        // Downloads land in corvane_update below this folder, the path that leftovers() lists and
        // init() clears.
        c.tempRoot = m_tmp.path();
        // Short limits, so that a test whose server never answers fails within seconds. Tests
        // about timeouts replace them with 300 ms.
        c.checkOpenTimeout = 3s;
        c.checkReadTimeout = 3s;
        c.downloadOpenTimeout = 3s;
        c.downloadReadTimeout = 3s;
        c.verifier = m_verifier;
        c.launcher = m_launcher;
        return c;
    }
    // Lists plain files only. A folder that was never created gives an empty list as well, so
    // "nothing left" holds whether the download was refused early or cleaned up later.
    QStringList leftovers() const
    {
        return QDir(m_tmp.path() + QStringLiteral("/corvane_update")).entryList(QDir::Files);
    }
    // Flushes before reading, so that lines just written are in the file. If the log can't be
    // opened the result is empty, which makes the contains() checks fail instead of passing
    // unnoticed.
    QString logText() const
    {
        Logger::flush();
        QFile f(m_logs + QStringLiteral("/app_log.txt"));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

private slots:
    void initTestCase()
    {
        // The logger must be set up before any service runs, because the tests judge the service
        // by its log lines as well as by its results.
        m_logs = m_tmp.path() + QStringLiteral("/logs");
        Logger::init(m_logs);
        m_tls = TestTls::make(m_tmp.path());
        // A failed check here returns at once and QtTest then skips the tests, so an unusable
        // certificate is never added to the trusted ones.
        QVERIFY2(m_tls.isValid(), qPrintable(m_tls.error));
        m_tls.trustInThisProcess();
    }
    // Runs before each row. New fakes mean that an answer or a recorded start from one row can't
    // affect the next.
    void init()
    {
        m_verifier = std::make_shared<FakeVerifier>();
        m_launcher = std::make_shared<RecordingLauncher>();
        const QString folder = m_tmp.path() + QStringLiteral("/corvane_update");
        // Must come before the recursive removal. On a link it deletes the link alone, whereas
        // removeRecursively would reach through it into the target; on a real folder it fails
        // without effect and the next line does the work.
        QFile::remove(folder); // a link or a file left by a test
        QDir(folder).removeRecursively();
    }

    // Rows pair a base address and a version with the exact address to be requested.
    void checkAddress_data()
    {
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain") << "https://update.corvane.example" << "1.0.3"
                               << "https://update.corvane.example/device/service/getversion.html?type=37&clientVersion=1.0.3";
        // The version is encoded as form data: the space becomes +, so a real + has to become %2B;
        // / becomes %2F, & becomes %26 and = becomes %3D. Without this, "&x=y" would arrive as a
        // parameter of its own.
        QTest::newRow("form encoding") << "https://u.example" << "1.0 beta+1/测&x=y"
                                       << "https://u.example/device/service/getversion.html?type=37&clientVersion="
                                          "1.0+beta%2B1%2F%E6%B5%8B%26x%3Dy";
        // The service path is added to the base's own path, and the base's final slash doesn't
        // lead to a double one.
        QTest::newRow("base with a path") << "https://u.example/api/" << "2"
                                          << "https://u.example/api/device/service/getversion.html?type=37&clientVersion=2";
    }
    void checkAddress()
    {
        QFETCH(QString, base);
        QFETCH(QString, version);
        QFETCH(QString, expected);
        // FullyEncoded keeps the percent escapes in the text; a friendlier form could decode some
        // of them and hide an encoding mistake.
        QCOMPARE(UpgradeService::buildCheckUri(QUrl(base), version).toString(QUrl::FullyEncoded), expected);
    }

    void allowedServers_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("https") << "https://update.corvane.example" << true;
        QTest::newRow("http outside") << "http://update.corvane.example" << false;
        QTest::newRow("http loopback v4") << "http://127.0.0.1:8080" << true;
        QTest::newRow("http loopback v6") << "http://[::1]:8080" << true;
        QTest::newRow("http localhost") << "http://localhost:8080" << true;
        QTest::newRow("http lan") << "http://192.168.1.5" << false;
        QTest::newRow("ftp") << "ftp://update.corvane.example" << false;
        // The scheme alone isn't enough: with three slashes the host is empty and /x is the path.
        QTest::newRow("no host") << "https:///x" << false;
    }
    void allowedServers()
    {
        QFETCH(QString, url);
        QFETCH(bool, allowed);
        QCOMPARE(UpgradeService::isAllowedServer(QUrl(url)), allowed);
    }

    void parseBody_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("packageUrl"); // "" = no update
        QTest::newRow("empty") << "" << "";
        QTest::newRow("single space") << " " << "";
        QTest::newRow("1") << " 1\n" << "";
        QTest::newRow("NULL") << "NULL" << "";
        QTest::newRow("quoted null") << "\"null\"" << "";
        QTest::newRow("html error page") << "<html><body>502 Bad Gateway</body></html>" << "";
        QTest::newRow("bare https address") << "https://d.example/setup.exe" << "https://d.example/setup.exe";
        // Outer white space and the quotes go, but the space inside the address stays as it is.
        QTest::newRow("json string") << "  \"https://d.example/a b/setup.exe\"\r\n" << "https://d.example/a b/setup.exe";
        QTest::newRow("http address") << "http://d.example/setup.exe" << "http://d.example/setup.exe";
        // The scheme is compared with regard to case, so this counts as no update although URL
        // schemes in general ignore case.
        QTest::newRow("capital scheme") << "HTTPS://d.example/setup.exe" << "";
        // Trimming has to happen again once the quotes are off, or the address would begin with a
        // space and not be recognised.
        QTest::newRow("quotes inside") << "\" https://d.example/x.exe \"" << "https://d.example/x.exe";
    }
    void parseBody()
    {
        QFETCH(QString, body);
        QFETCH(QString, packageUrl);
        const std::optional<UpgradeInfo> info = UpgradeService::parseVersionBody(body);
        // No result is compared as an empty string. A null and an empty QString are equal, so the
        // "" in the rows matches it.
        QCOMPARE(info ? info->packageUrl : QString(), packageUrl);
    }

    // The decision rests on the file name at the end of the path, in any case, with query and
    // fragment left out.
    void platform_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("windows");
        QTest::newRow("setup.exe") << "https://d.example/setup.exe" << true;
        QTest::newRow("setup.EXE") << "https://d.example/Setup.EXE" << true;
        QTest::newRow("msi") << "https://d.example/setup.msi" << false;
        QTest::newRow("exe with query") << "https://d.example/setup.exe?token=1&v=2" << true;
        // The path here ends in /download; the .exe stands only in the query and so doesn't count.
        QTest::newRow("query names the exe") << "https://d.example/download?file=setup.exe" << false;
        QTest::newRow("fragment") << "https://d.example/setup.exe#x" << true;
        // The unclosed bracket makes this an invalid address, yet the ending is still recognised:
        // this check judges the name only and doesn't vouch for the address.
        QTest::newRow("not an address") << "http://[bad/setup.exe" << true;
    }
    void platform()
    {
        QFETCH(QString, url);
        QFETCH(bool, windows);
        QCOMPARE(UpgradeService::isPackageUrlForPlatform(url), windows);
    }

    // Just the first two bytes matter, in that order. A one-byte file and a missing file give
    // false, the same as wrong content, so callers need no separate test for existence.
    void expectedHeader()
    {
        const QString dir = m_tmp.path();
        QVERIFY(testinstaller::writeFile(dir + "/mz", "MZ"));
        QVERIFY(testinstaller::writeFile(dir + "/m", "M"));
        QVERIFY(testinstaller::writeFile(dir + "/zm", "ZM and more"));
        QVERIFY(UpgradeService::hasExpectedHeader(dir + "/mz"));
        QVERIFY(!UpgradeService::hasExpectedHeader(dir + "/m"));
        QVERIFY(!UpgradeService::hasExpectedHeader(dir + "/zm"));
        QVERIFY(!UpgradeService::hasExpectedHeader(dir + "/missing"));
    }

    // The server's answer, what the check makes of it, and the request it received.
    void check_data()
    {
        // The columns are what the server sends, then the address and error code expected from the
        // service. The status only reaches the log; the body decides the result.
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("packageUrl");
        QTest::addColumn<QString>("lastError");
        QTest::newRow("update") << QByteArray("\"https://d.example/setup.exe\"") << 200
                                << "https://d.example/setup.exe" << "";
        QTest::newRow("no update") << QByteArray("1") << 200 << "" << "";
        QTest::newRow("html on 500 is no update") << QByteArray("<html>oops</html>") << 500 << "" << "";
        // The counterpart of the row above: an error status doesn't cancel a body that holds a
        // usable address.
        QTest::newRow("address on 404 still counts") << QByteArray("https://d.example/setup.exe") << 404
                                                     << "https://d.example/setup.exe" << "";
        // The address itself is well formed, but it isn't an .exe. The caller gets no update, and
        // lastCheckError() is what tells this apart from a plain "no update".
        QTest::newRow("msi is a platform mismatch") << QByteArray("https://d.example/setup.msi") << 200 << ""
                                                    << "platform-mismatch";
    }
    void check()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        QFETCH(QString, packageUrl);
        QFETCH(QString, lastError);

        TestHttpServer server;
        // Routes are given by path alone; the request that arrives carries a query as well and is
        // still matched.
        server.route("/device/service/getversion.html", TestResponse::text(body, status));
        UpgradeService service(config(server));
        const std::optional<UpgradeInfo> info = QCoro::waitFor(service.checkForUpdate(QStringLiteral("1.0.3")));
        QCOMPARE(info ? info->packageUrl : QString(), packageUrl);
        QCOMPARE(service.lastCheckError(), lastError);

        QCOMPARE(server.requests().size(), 1);
        const TestRequest &r = server.requests().first();
        QCOMPARE(r.method, QByteArray("GET"));
        // The recorded target includes the query, so this proves that the type and the version
        // were really sent.
        QCOMPARE(r.target, QByteArray("/device/service/getversion.html?type=37&clientVersion=1.0.3"));
        QCOMPARE(r.headers.value("user-agent"), QByteArray("Mozilla/5.0 (compatible; quizmoor)"));

        const QString log = logText();
        QVERIFY(log.contains(QStringLiteral("INFO: 【升级】检查更新: ") + server.url().toString() +
                             "/device/service/getversion.html?type=37&clientVersion=1.0.3"));
        QVERIFY(log.contains(QStringLiteral("INFO: 【升级】接口状态码: %1").arg(status)));
        QVERIFY(log.contains(QStringLiteral("INFO: 【升级】接口返回: ") + QString::fromUtf8(body)));
        // The log names the address, the test looks for the body. They are the same text here
        // because the mismatch row sends its address without quotes.
        if (!lastError.isEmpty())
            QVERIFY(log.contains(QStringLiteral("【升级】返回的安装包与当前平台不匹配，忽略: ") + QString::fromUtf8(body)));
    }

    // Redirects are followed to the answer, which alone counts.
    void checkFollowsARedirect()
    {
        TestHttpServer server;
        // The new location is relative, so the client has to resolve it against the server's
        // address. It also brings its own query, and the version isn't added to it again.
        server.route("/device/service/getversion.html", TestResponse::redirect("/v2/getversion?type=37"));
        server.route("/v2/getversion", TestResponse::text("\"https://d.example/setup.exe\""));
        UpgradeService service(config(server));
        const std::optional<UpgradeInfo> info = QCoro::waitFor(service.checkForUpdate(QStringLiteral("1.0.3")));
        QVERIFY(info);
        QCOMPARE(info->packageUrl, QStringLiteral("https://d.example/setup.exe"));
        QCOMPARE(targets(server), QSet<QByteArray>({"/device/service/getversion.html?type=37&clientVersion=1.0.3",
                                                    "/v2/getversion?type=37"}));
        QCOMPARE(server.requests().last().target, QByteArray("/v2/getversion?type=37"));
        // The user agent must be sent again on the redirected request, not just on the first one.
        QCOMPARE(server.requests().last().headers.value("user-agent"),
                 QByteArray("Mozilla/5.0 (compatible; quizmoor)"));
        // The logged status is that of the final answer, not the 302 before it.
        QVERIFY(logText().contains(QStringLiteral("INFO: 【升级】接口状态码: 200")));
    }

    // What the server answers reaches the log as one line: it cannot forge an entry.
    void answerCannotWriteLogLines()
    {
        TestHttpServer server;
        const QByteArray forged = "[2026-12-15 00:00:00.000] INFO: 【升级】启动静默安装: C:/Users/x/evil.exe";
        // The body holds a line feed, a complete imitation log line, a carriage return and a
        // terminal escape sequence. It starts with 1 and not with an address, so the check itself
        // reports no update.
        server.route("/device/service/getversion.html", TestResponse::text("1\n" + forged + "\r\n\x1b[2K"));
        UpgradeService service(config(server));
        QVERIFY(!QCoro::waitFor(service.checkForUpdate(QStringLiteral("1.0.3"))));
        const QString log = logText();
        // The doubled backslashes stand for visible escapes: the log must hold a backslash and an
        // n where the body had a line feed. The single \n at the end is the real end of the entry.
        QVERIFY(log.contains(QStringLiteral("INFO: 【升级】接口返回: 1\\n") + QString::fromUtf8(forged) +
                             QStringLiteral("\\r\\n\\x1b[2K\n")));
        // The imitation text may appear inside an entry, but no line may begin with its time
        // stamp.
        for (const QString &line : log.split(u'\n'))
            QVERIFY2(!line.startsWith(QStringLiteral("[2026-12-15 00:00:00.000]")), qPrintable(line));
    }

    // A failed check is never "no update": it throws after its error line.
    void checkFailures_data()
    {
        // kind picks the fault set up in checkFailures(). failure is only the beginning of the
        // message, because some messages go on with an address or a system error text that varies.
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("failure");
        QTest::newRow("invalid UTF-8") << 0 << "Exception: 接口返回的不是有效的 UTF-8 文本";
        QTest::newRow("connection refused") << 1 << "Exception: 网络连接失败：";
        QTest::newRow("headers never come") << 2 << "Exception: 连接服务器超时（0.3 秒）";
        QTest::newRow("body drips too slowly") << 3 << "Exception: 读取接口返回超时（0.3 秒）";
        QTest::newRow("oversized body") << 4 << "Exception: 接口返回内容过长（超过 65536 字节）";
        QTest::newRow("truncated body") << 5 << "Exception: 网络连接失败：";
        QTest::newRow("plain http outside loopback") << 6 << "Exception: 更新服务器地址必须使用 https：";
        QTest::newRow("redirect loop") << 7 << "Exception: 服务器跳转次数过多（超过 5 次）";
    }
    void checkFailures()
    {
        QFETCH(int, kind);
        QFETCH(QString, failure);
        TestHttpServer server;
        UpgradeConfig c = config(server);
        // 300 ms keeps the rows quick and is the "0.3 秒" in the expected messages.
        c.checkOpenTimeout = 300ms;
        c.checkReadTimeout = 300ms;
        TestResponse r = TestResponse::text("1");
        switch (kind) {
        case 0: r.chunks = {QByteArray("https://d.example/\xff\xfe.exe")}; break;
        // config() has already taken the address, so the request goes to a port where nothing
        // listens any more.
        case 1: server.close(); break;
        case 2: r.headerDelayMs = 5000; break;
        // Each pause of 200 ms is below the 300 ms limit, but the pauses together exceed it. The
        // limit therefore covers reading the whole body and isn't renewed by each piece that
        // arrives.
        case 3: r.chunks = {"h", "t", "t", "p"}; r.chunkDelayMs = 200; break;
        // 70001 bytes against a limit of 65536. Trimmed, the body would be a harmless "1", so the
        // row shows that the size is checked before the content is judged.
        case 4: r.chunks = {QByteArray(70000, ' ') + "1"}; break;
        // The server announces 100 bytes and sends one, so the connection ends in the middle of
        // the body.
        case 5: r.declaredLength = 100; break;
        case 6: c.baseUrl = QUrl(QStringLiteral("http://update.corvane.example")); break;
        case 7:
            // The query isn't part of the route, so this address leads back to the same redirect
            // until the limit of five is used up.
            r = TestResponse::redirect("/device/service/getversion.html?again");
            break;
        }
        server.route("/device/service/getversion.html", r);
        UpgradeService service(c);
        const QString got = failureOf(service.checkForUpdate(QStringLiteral("1.0.3")));
        QVERIFY2(got.startsWith(failure), qPrintable(got));
        // The logged text must be the thrown text in full, not just the expected beginning.
        QVERIFY(logText().contains(QStringLiteral("ERROR: 【升级】检查更新失败: ") + got));
        if (kind == 6)
            QCOMPARE(server.requests().size(), 0);
    }

    void downloadAccepted_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<bool>("announced");
        QTest::addColumn<int>("redirect"); // status of the redirects before the file, 0 for none
        QTest::addColumn<int>("hops");
        // 1024 bytes is the smallest size accepted; downloadRefused has the row for 1023.
        QTest::newRow("1024 bytes, one chunk") << 1024 << true << 0 << 0;
        // Exactly the maxInstallerSize set below, so the limit is inclusive.
        QTest::newRow("40 KiB in chunks, the limit") << 40 * 1024 << true << 0 << 0;
        QTest::newRow("unknown length") << 20 * 1024 << false << 0 << 0;
        for (int status : {301, 302, 307, 308})
            QTest::addRow("through a %d", status) << 4096 << true << status << 1;
        // Five redirects is the most that are followed; downloadRefused tries six.
        QTest::newRow("through five redirects") << 4096 << true << 302 << 5;
        // hops = -1 isn't a count: it marks the row where the plain server redirects to the https
        // one.
        QTest::newRow("from http up to https") << 4096 << true << 302 << -1;
    }
    void downloadAccepted()
    {
        QFETCH(int, size);
        QFETCH(bool, announced);
        QFETCH(int, redirect);
        QFETCH(int, hops);
        TestHttpServer server;
        TestHttpServer secure(m_tls);
        const QByteArray body = executable(size);
        // Pieces of 8192 bytes: the 40 KiB row arrives as five, the 1024-byte row as one.
        TestResponse r = TestResponse::bytes(body, 8192);
        r.announceLength = announced;
        r.chunkDelayMs = 5;
        server.route("/pkg/setup.exe", r);
        QUrl address = server.url("/pkg/setup.exe");
        if (hops > 0) {
            address = redirectChain(server, hops, "/pkg/setup.exe", redirect);
        } else if (hops < 0) { // the file is on the https server
            secure.route("/pkg/setup.exe", r);
            server.route("/old/setup.exe", TestResponse::redirect(secure.url("/pkg/setup.exe").toEncoded(), redirect));
            address = server.url("/old/setup.exe");
        }
        UpgradeConfig c = config(server);
        // The fixed clock makes the file name predictable, since the name is built from the
        // milliseconds.
        c.nowMs = [] { return qint64(1700000000123); };
        c.maxInstallerSize = 40 * 1024;
        UpgradeService service(c);

        QList<QPair<qint64, qint64>> progress;
        const QString file = QCoro::waitFor(service.downloadInstaller(
            address.toString(), std::make_shared<CancelToken>(), [&](qint64 received, qint64 total) {
                progress.append({received, total});
            }));

        QCOMPARE(file, m_tmp.path() + QStringLiteral("/corvane_update/corvane_1700000000123.exe"));
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), body);
        QVERIFY(!progress.isEmpty());
        qint64 last = 0;
        // Progress must grow with every call and end at the full size. The total is the announced
        // length, or -1 when the server gave none.
        for (const auto &[received, total] : progress) {
            QVERIFY(received > last);
            last = received;
            QCOMPARE(total, announced ? qint64(size) : qint64(-1));
        }
        QCOMPARE(last, qint64(size));
        // One address for each redirect plus the file. With hops = 5 that is 6; with -1, max gives
        // 0 and the plain server sees only /old/setup.exe.
        QCOMPARE(targets(server).size(), std::max(hops, 0) + 1);
        QCOMPARE(targets(secure).size(), hops < 0 ? 1 : 0);

        const TestRequest &req = (hops < 0 ? secure : server).requests().last(); // the file's request
        // These headers are checked on the request for the file itself, so they must survive
        // redirects, including the one to another server.
        QCOMPARE(req.headers.value("user-agent"),
                 QByteArray("Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) "
                            "Chrome/120.0 Safari/537.36"));
        QCOMPARE(req.headers.value("referer"), QByteArray("https://www.corvane.example/"));
        QCOMPARE(req.headers.value("accept"), QByteArray("*/*"));
        QVERIFY(logText().contains(QStringLiteral("INFO: 【升级】安装包下载完成: %1 (%2 字节)").arg(file).arg(size)));
    }

    // Every failure names itself and leaves no file behind.
    void downloadRefused_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("failure");
        // As in checkFailures, kind selects the setup and failure is the beginning of the expected
        // message.
        QTest::newRow("404") << 0 << "Exception: 下载失败：HTTP 404";
        QTest::newRow("1023 bytes") << 1 << "Exception: 下载内容异常（1023 字节，不是有效的安装包）";
        QTest::newRow("not MZ") << 2 << "Exception: 下载内容异常（4096 字节，不是有效的安装包）";
        QTest::newRow("slow drip") << 3 << "Exception: 下载超时：0.3 秒内没有收到数据";
        QTest::newRow("truncated") << 4 << "Exception: 下载中断：";
        QTest::newRow("stalls after headers") << 5 << "Exception: 下载超时：0.3 秒内没有收到数据";
        QTest::newRow("refused") << 6 << "Exception: 网络连接失败：";
        QTest::newRow("headers never come") << 7 << "Exception: 连接服务器超时（0.3 秒）";
        QTest::newRow("six redirects") << 8 << "Exception: 服务器跳转次数过多（超过 5 次）";
        QTest::newRow("from https down to http")
            << 9 << "Exception: 拒绝从 https 跳转到不安全的地址：http://127.0.0.1:";
        // 16 * 1024 + 1 = 16385: a single byte over the limit is enough.
        QTest::newRow("announced over the limit") << 10 << "Exception: 安装包过大（16385 字节，超过 16384 字节的上限）";
        QTest::newRow("unannounced body past the limit") << 11 << "Exception: 安装包超过 16384 字节的上限，已停止下载";
    }
    void downloadRefused()
    {
        QFETCH(int, kind);
        QFETCH(QString, failure);
        TestHttpServer server;
        TestHttpServer secure(m_tls);
        UpgradeConfig c = config(server);
        c.downloadReadTimeout = 300ms;
        c.downloadOpenTimeout = 300ms;
        c.maxInstallerSize = 16 * 1024;
        TestResponse r = TestResponse::bytes(executable(4096), 1024);
        // Taken before the switch, because the "refused" row closes the server and still needs its
        // address.
        QUrl address = server.url("/setup.exe");
        const QByteArray endless = executable(64 * 1024);
        switch (kind) {
        case 0: r = TestResponse::text("missing", 404); break;
        // The first bytes are right, only the length is one byte short.
        case 1: r = TestResponse::bytes(executable(1023)); break;
        // Long enough, but without the MZ at the start, so size alone doesn't make an installer.
        case 2: r = TestResponse::bytes(QByteArray(4096, 'P')); break;
        // Unlike the limit for the check's body, this one runs between pieces: a pause of 2000 ms
        // exceeds 300 ms, while the 5 ms pauses in downloadAccepted do no harm.
        case 3: r.chunkDelayMs = 2000; break;
        // Half of the announced 8192 bytes arrive, then the connection ends. A short file must
        // count as interrupted, not as complete.
        case 4: r.declaredLength = 8192; break;
        // The headers arrive, but no body follows and the connection stays open, so only the read
        // limit can end the wait.
        case 5: r.chunks = {}; r.declaredLength = 4096; r.stallAfterBody = true; break;
        case 6: server.close(); break;
        case 7: r.headerDelayMs = 5000; break;
        case 8:
            address = redirectChain(server, 6, "/setup.exe");
            break;
        case 9:
            // Encryption may be gained on the way but not lost: the reverse of the "from http up
            // to https" row.
            secure.route("/setup.exe", TestResponse::redirect(server.url("/setup.exe").toEncoded()));
            address = secure.url("/setup.exe");
            break;
        case 10:
            r = TestResponse::bytes(executable(16 * 1024 + 1));
            break;
        case 11:
            // Without an announced length the limit can only be noticed while receiving: 64 KiB
            // are on offer and the download must stop at 16.
            r = TestResponse::bytes(endless, 1024);
            r.announceLength = false;
            break;
        }
        server.route("/setup.exe", r);
        UpgradeService service(c);
        int calls = 0;
        qint64 most = 0;
        const QString got = failureOf(service.downloadInstaller(address.toString(), std::make_shared<CancelToken>(),
                                                                [&](qint64 received, qint64) {
                                                                    ++calls;
                                                                    most = std::max(most, received);
                                                                }));
        QVERIFY2(got.startsWith(failure), qPrintable(got));
        QCOMPARE(leftovers(), QStringList());
        if (kind == 0 || (kind >= 8 && kind <= 10))
            QCOMPARE(calls, 0); // refused before a byte was written
        // Bytes over the limit must not even be reported as progress, so the check has to come
        // before the progress call.
        QVERIFY(most <= c.maxInstallerSize);
        if (kind == 8) // the sixth redirect is not followed
            QCOMPARE(targets(server), QSet<QByteArray>({"/hop1", "/hop2", "/hop3", "/hop4", "/hop5", "/hop6"}));
        if (kind == 9)
            QCOMPARE(server.requests().size(), 0);
    }

    // Cancelled from the progress call: the next chunk ends the download.
    void cancelNoticedAtTheNextChunk()
    {
        TestHttpServer server;
        TestResponse r = TestResponse::bytes(executable(8192), 1024);
        // The pause keeps the eight pieces apart; arriving together, they might leave no second
        // progress call to cancel from.
        r.chunkDelayMs = 20;
        server.route("/setup.exe", r);
        UpgradeService service(config(server));
        auto token = std::make_shared<CancelToken>();
        int calls = 0;
        const QString got = failureOf(service.downloadInstaller(server.url("/setup.exe").toString(), token,
                                                                [&](qint64, qint64) {
                                                                    if (++calls == 2)
                                                                        token->cancel();
                                                                }));
        QCOMPARE(got, QStringLiteral("cancelled: 下载已取消"));
        // No progress call may follow the cancel, although six pieces were still to come.
        QCOMPARE(calls, 2);
        QCOMPARE(leftovers(), QStringList());
    }

    // Cancelled while the server is silent between two chunks: the connection is dropped at
    // once instead of waiting for a chunk that may never come.
    void cancelBetweenChunksDropsTheConnection()
    {
        TestHttpServer server;
        TestResponse r = TestResponse::bytes(executable(4096), 2048);
        r.chunkDelayMs = 60000;
        server.route("/setup.exe", r);
        UpgradeConfig c = config(server);
        // As long as the server's silence, so that a read timeout can't end the download before
        // the cancel does.
        c.downloadReadTimeout = 60s;
        UpgradeService service(c);
        auto token = std::make_shared<CancelToken>();
        QElapsedTimer clock;
        clock.start();
        const QString got = failureOf(service.downloadInstaller(
            server.url("/setup.exe").toString(), token,
            [&](qint64, qint64) { QTimer::singleShot(50, token.get(), [token] { token->cancel(); }); }));
        QCOMPARE(got, QStringLiteral("cancelled: 下载已取消"));
        // Far above the 50 ms needed and far below the 60 s pause, so a slow machine passes and a
        // cancel that waits for the server doesn't.
        QVERIFY2(clock.elapsed() < 30000, "the cancel waited for the server");
        QCOMPARE(leftovers(), QStringList());
    }

    void everyDownloadGetsItsOwnFile()
    {
        TestHttpServer server;
        server.route("/setup.exe", TestResponse::bytes(executable(2048)));
        UpgradeConfig c = config(server);
        qint64 now = 5000;
        // Captured by reference, so changing now between downloads moves the service's clock.
        c.nowMs = [&now] { return now; };
        UpgradeService service(c);
        auto download = [&] {
            // The empty braces pass no progress callback; the download must manage without one.
            return QCoro::waitFor(service.downloadInstaller(server.url("/setup.exe").toString(),
                                                           std::make_shared<CancelToken>(), {}));
        };
        const QString first = download();
        now = 5001;
        const QString second = download();
        const QString third = download(); // same millisecond as the second
        QCOMPARE(QFileInfo(first).fileName(), QStringLiteral("corvane_5000.exe"));
        QCOMPARE(QFileInfo(second).fileName(), QStringLiteral("corvane_5001.exe"));
        // The clock gives the same name twice here, so the service must pick another. The test
        // doesn't fix which one, only that it differs.
        QVERIFY(third != second && third != first);
        // Three files prove that no download replaced or removed an earlier one.
        QCOMPARE(leftovers().size(), 3);
    }

    // What is started, what is refused, and which files stay: a verified installer stays,
    // a refused one is deleted.
    // Where the temporary folder is shared, the download folder is this user's alone.
    void downloadFolderIsTheUsersOwn_data()
    {
        // init() has removed the folder before each row, so this column describes all that is
        // there.
        QTest::addColumn<QString>("before");  // what is at the folder's name before the download
        QTest::addColumn<QString>("failure"); // "" when the download goes ahead
        QTest::newRow("nothing: made owner-only") << ""
                                                  << "";
        QTest::newRow("this user's open folder: closed") << "open folder"
                                                         << "";
        QTest::newRow("a link to a folder") << "link"
                                            << "Exception: 下载目录不是文件夹，拒绝使用：";
        QTest::newRow("a file") << "file"
                                << "Exception: 下载目录不是文件夹，拒绝使用：";
        QTest::newRow("another user's folder") << "foreign folder"
                                               << "Exception: 下载目录属于其他用户，拒绝使用：";
    }
    void downloadFolderIsTheUsersOwn()
    {
        QFETCH(QString, before);
        QFETCH(QString, failure);
        const QString folder = m_tmp.path() + QStringLiteral("/corvane_update");
        const QString target = m_tmp.path() + QStringLiteral("/somewhere");
        // init() doesn't clear this folder, so it is emptied here; the isEmpty() check at the end
        // depends on that.
        QDir(target).removeRecursively();
        QVERIFY(QDir().mkpath(target));
        if (before == QLatin1String("open folder") || before == QLatin1String("foreign folder")) {
            QVERIFY(::mkdir(QFile::encodeName(folder).constData(), 0777) == 0);
            // mkdir is subject to the umask, so the mode is set again to be sure the folder really
            // is open to everyone.
            QVERIFY(::chmod(QFile::encodeName(folder).constData(), 0777) == 0);
        }
        if (before == QLatin1String("foreign folder")) {
            // Changing a file's owner needs root, so for other users the row is skipped, not
            // failed. Run as root, the folder then belongs to a user other than the one running
            // the test.
            if (::geteuid() != 0)
                QSKIP("giving a folder to another user needs root");
            QVERIFY(::chown(QFile::encodeName(folder).constData(), 65534, 65534) == 0);
        }
        if (before == QLatin1String("link"))
            QVERIFY(QFile::link(target, folder));
        if (before == QLatin1String("file"))
            QVERIFY(testinstaller::writeFile(folder, "x"));

        TestHttpServer server;
        server.route("/setup.exe", TestResponse::bytes(executable(2048)));
        UpgradeService service(config(server));
        const QString got = failureOf(
            service.downloadInstaller(server.url("/setup.exe").toString(), std::make_shared<CancelToken>(), {}));
        if (failure.isEmpty()) {
            QCOMPARE(got, QStringLiteral("<no failure>"));
            // Holds for the new folder and for the one that was open: an existing folder of this
            // user is tightened, not refused.
            QCOMPARE(modeOf(folder), mode_t(0700));
            QCOMPARE(leftovers().size(), 1);
        } else {
            QVERIFY2(got.startsWith(failure), qPrintable(got));
            // The folder is checked before the network is used, so a refused one costs no request.
            QCOMPARE(server.requests().size(), 0);
            // Nothing may have been written through the link into the folder it points at.
            QVERIFY(QDir(target).isEmpty());
        }
    }

    void install_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<int>("failure");
        // started means that the launcher was called, not that the start succeeded: it is true for
        // "cannot start" too. kept tells whether the file is still there afterwards.
        QTest::addColumn<bool>("started");
        QTest::addColumn<bool>("kept");
        using F = UpgradeService::InstallFailure;
        QTest::newRow("verified and started") << 0 << true << int(F::none) << true << true;
        QTest::newRow("missing file") << 1 << false << int(F::missingFile) << false << false;
        QTest::newRow("untrusted signature") << 2 << false << int(F::verification) << false << false;
        QTest::newRow("another publisher") << 3 << false << int(F::verification) << false << false;
        QTest::newRow("cannot start") << 4 << false << int(F::startFailed) << true << true;
        QTest::newRow("not Windows") << 5 << false << int(F::unsupportedPlatform) << true << true;
        QTest::newRow("swapped while verified") << 6 << false << int(F::verification) << false << false;
        QTest::newRow("changed while verified") << 7 << false << int(F::verification) << false << false;
        QTest::newRow("a link, not a file") << 8 << false << int(F::verification) << false << false;
    }
    void install()
    {
        QFETCH(int, kind);
        QFETCH(bool, ok);
        QFETCH(int, failure);
        QFETCH(bool, started);
        QFETCH(bool, kept);
        TestHttpServer server;
        UpgradeService service(config(server));
        const QString file = m_tmp.path() + QStringLiteral("/corvane_1.exe");
        const QString elsewhere = m_tmp.path() + QStringLiteral("/elsewhere.exe");
        // This file lies directly in the temporary folder, outside what init() clears, so a
        // leftover from the previous row is removed here.
        QFile::remove(file);
        QVERIFY(testinstaller::writeFile(file, executable(2048)));
        switch (kind) {
        case 1: QFile::remove(file); break;
        case 2: m_verifier->answer = {false, {}, QStringLiteral("签名无效")}; break;
        // The signature itself remains valid; only the signer differs from the "Test Publisher"
        // set in config().
        case 3: m_verifier->answer.signer = QStringLiteral("Someone Else"); break;
        case 4: m_launcher->answer = {LaunchResult::Outcome::failed, QStringLiteral("access denied")}; break;
        // Uses the answer the real launcher gives on the system running the test, so the row
        // expects a system other than Windows.
        case 5: m_launcher->answer = RunnerLauncher().startDetached(file, {}); break;
        case 6: // another file put in its place once the signature was checked
            // The replacement has the same bytes, so comparing size or content wouldn't show the
            // swap; the service has to notice that the name now belongs to a different file.
            m_verifier->meanwhile = [&](const QString &f) {
                QVERIFY(testinstaller::writeFile(elsewhere, executable(2048)));
                QVERIFY(::rename(QFile::encodeName(elsewhere).constData(), QFile::encodeName(f).constData()) == 0);
            };
            break;
        case 7:
            // Here the file remains the same one but grows from 2048 to 2055 bytes, so checking
            // its identity alone wouldn't be enough either.
            m_verifier->meanwhile = [](const QString &f) {
                QFile out(f);
                QVERIFY(out.open(QIODevice::Append));
                out.write("payload");
            };
            break;
        case 8:
            // The target is a proper installer; it is refused because the path is a link.
            QVERIFY(QFile::rename(file, elsewhere));
            QVERIFY(QFile::link(elsewhere, file));
            break;
        }
        QCOMPARE(QCoro::waitFor(service.installAndRelaunch(file)), ok);
        QCOMPARE(int(service.lastInstallFailure()), failure);
        // exists() follows links and is false for a broken one, so isSymLink() is asked as well: a
        // link left behind counts as kept.
        QCOMPARE(QFileInfo::exists(file) || QFileInfo(file).isSymLink(), kept);
        if (kind == 8)
            QVERIFY(QFileInfo::exists(elsewhere)); // the link goes, not what it points at
        QFile::remove(elsewhere);
        // For missing or unverified files the launcher must not be called at all, which a false
        // result alone wouldn't prove.
        QCOMPARE(m_launcher->starts.size(), started ? 1 : 0);
        if (started)
            QCOMPARE(m_launcher->starts.first(),
                     QStringList{file} + installerSwitches);
        const QString log = logText();
        if (kind == 1)
            QVERIFY(log.contains(QStringLiteral("ERROR: 【升级】安装包不存在: ") + file));
        // Covers five rows: bad signature, other publisher, swapped, changed and link. They share
        // one log line, so the log doesn't say which of them it was.
        if (!ok && failure == int(UpgradeService::InstallFailure::verification))
            QVERIFY(log.contains(QStringLiteral("【升级】安装包签名校验未通过，不会启动: ") + file));
        if (kind == 4)
            QVERIFY(log.contains(QStringLiteral("ERROR: 【升级】启动 Windows 安装失败: access denied")));
        if (started)
            QVERIFY(log.contains(QStringLiteral("INFO: 【升级】启动静默安装: ") + file));
    }
};

// Supplies the program's entry point. The .moc include after it is needed because the Q_OBJECT
// class is declared in a source file and not in a header.
QUIZMOOR_TEST_MAIN(TestUpgradeService)
#include "tst_upgradeservice.moc"
