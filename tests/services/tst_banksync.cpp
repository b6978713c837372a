/*
 * Runs BankSync checks against servers on this machine and looks at what becomes of the local
 * question bank, the stored state and the station's reports. A test publishes a workbook with its
 * signed statement, stores the settings with configure(), builds a sync with makeSync() and
 * carries one check through with check(). The outcome is then read from the sync, the database and
 * nginx's access log. TestHttpServer takes nginx's place where a response must stall, trickle or
 * break off. Settings and database are shared by the whole process, so init() resets them before
 * each test, and settings changed after makeSync() need reloadSettings().
 */
#include "bank/banksignature.h"
#include "bank/bankstatement.h"
#include "bank/questiondbservice.h"
#include "bank/questionexport.h"
#include "bank/stationreport.h"
#include "bank/usagelog.h"
#include "console/bank/banksynccard.h"
#include "core/appinfo.h"
#include "core/controller.h"
#include "core/controllerregistry.h"
#include "core/homesync.h"
#include "core/sputil.h"
#include "nginxserver.h"
#include "quiz/quizlogic.h"
#include "services/banksync.h"
#include "testhome.h"
#include "testhttpserver.h"

#include <QCoro/QCoroTask>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

using namespace std::chrono_literals;

// The home screen's controller as far as the bank size goes.
class FakeHome : public Controller, public HomeSync
{
    Q_OBJECT
public:
    // One entry for each call that carried a question total, so tests see how often the home
    // screen was told as well as the number.
    QList<qint64> totals;
    void syncConfig(std::optional<qint64>, std::optional<qint64> questionTotal, std::optional<qint64>) override
    {
        if (questionTotal)
            totals << *questionTotal;
    }
    void updateBG() override {}
    void updateShowTitle() override {}
    void updateQuizDuration() override {}
    void syncScreenSaverImages(const QStringList &) override {}
};

namespace {

// The schedule's timer, fired by the test.
struct FakeTimer : BankSyncTimer
{
    // -1 means that no timer is set; tests compare with it to see that nothing is planned.
    qint64 ms = -1;
    std::function<void()> fire;
    void start(qint64 delay, std::function<void()> f) override
    {
        ms = delay;
        fire = std::move(f);
    }
    void stop() override
    {
        ms = -1;
        fire = nullptr;
    }
    // Stands for the delay running out. It fails when no timer is set.
    void fireNow()
    {
        // The callback is taken out before it runs, because it may call start() again. Clearing
        // the member afterwards would throw away the new plan.
        auto f = std::exchange(fire, nullptr);
        ms = -1;
        QVERIFY(f);
        f();
    }
};

// Builds every distinguishing text from the tag, so the same tag gives an equal question and a
// different tag gives different content and options.
Question item(const QString &tag)
{
    Question q;
    q.seqNumber = tag;
    q.type = QStringLiteral("单选题");
    q.content = QStringLiteral("题目 ") + tag;
    q.optionA = QStringLiteral("甲 ") + tag;
    q.optionB = QStringLiteral("乙 ") + tag;
    q.correctAnswer = QStringLiteral("A");
    return q;
}

// Numbers the tags from 1: items(3, "x") has x1, x2 and x3. The result depends on nothing else, so
// tests call it again to name the contents they expect.
QList<Question> items(int count, const QString &tag)
{
    QList<Question> list;
    for (int i = 1; i <= count; ++i)
        list << item(tag + QString::number(i));
    return list;
}

// Reduces questions to their texts in order, for comparing a bank with the published list, whose
// questions have no database ids.
QStringList contents(const QList<Question> &questions)
{
    QStringList list;
    for (const Question &q : questions)
        list << q.content;
    return list;
}

// waitFor() runs an event loop until the query is done, so the tests can read the bank in one
// expression.
QList<Question> bank()
{
    return QCoro::waitFor(QuestionDbService().getAllQuestions());
}

QHash<qint64, AnswerCounts> counts()
{
    return QCoro::waitFor(QuestionDbService().getAnswerCounts());
}

// Replaces the bank and returns what was saved. Tests later compare that list with bank() as a
// whole to show that a refused publication left the rows alone.
QList<Question> seedLocal(const QList<Question> &questions)
{
    QCoro::waitFor(QuestionDbService().deleteAllQuestions());
    return QCoro::waitFor(QuestionDbService().saveQuestions(questions));
}

// Records `times` answers of which the first `right` are correct: answer(q, 3, 2) stores right,
// right, wrong, and the counts become {3, 2}.
void answer(const Question &q, int times, int right)
{
    QList<AnsweredQuestion> answers;
    for (int i = 0; i < times; ++i)
        answers << AnsweredQuestion{q.id, i < right};
    QCoro::waitFor(QuestionDbService().recordAnswers(answers));
}

QByteArray sha256Hex(const QByteArray &bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

} // namespace

// How a publisher signed: which serial, under which name and key, valid how long from when.
struct Signing
{
    qint64 serialNo = 1;
    // Empty stands for the name the station expects, as a null signer below stands for the key it
    // trusts; statementOf() fills in both. A test therefore names just what differs from a good
    // publication.
    QString bankName;
    const BankSignature::KeyPair *signer = nullptr;
    qint64 days = 7;
    qint64 daysAgo = 0;

    // The setters return the object so that they can be chained in a call, as in
    // Signing().serial(3).validDays(1). The comma operator assigns first and then yields *this.
    Signing &serial(qint64 value) { return serialNo = value, *this; }
    Signing &name(const QString &value) { return bankName = value, *this; }
    // The pair is not copied and must outlive the statement's making; the tests pass a member of
    // the test class.
    Signing &key(const BankSignature::KeyPair *value) { return signer = value, *this; }
    Signing &validDays(qint64 value) { return days = value, *this; }
    Signing &publishedDaysAgo(qint64 value) { return daysAgo = value, *this; }
};

// One nginx and one database serve the whole run. Tests keep apart by publishing into folders of
// their own, while settings, local questions, clock and access log are renewed by init().
class TestBankSync : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Kept apart from m_dir because a test deletes every file in this folder to play a lost bank.
    QTemporaryDir m_dbFolder;
    std::unique_ptr<NginxServer> m_nginx;
    // Made anew for each run. Stations are configured with the public half of m_key; m_otherKey
    // signs publications they must refuse.
    BankSignature::KeyPair m_key = BankSignature::generate();
    BankSignature::KeyPair m_otherKey = BankSignature::generate();
    QList<Question> m_local;
    // The stations' clock: the statements' expiry and the daily duties are judged by it.
    QDateTime m_now;
    const QString m_name = QStringLiteral("安全知识");
    int m_published = 0;

    QString stationTemp() const { return m_dir.filePath(QStringLiteral("station-tmp")); }
    // Where a check puts its downloads. Tests look here for what is left after a check, and put a
    // leftover here themselves.
    QString downloadFolder() const { return QDir(stationTemp()).filePath(QStringLiteral("banksync")); }
    QByteArray publicLine() const { return BankSignature::publicKeyLine(m_key.publicKey); }

    BankSyncConfig config()
    {
        BankSyncConfig c;
        c.tempRoot = stationTemp();
        c.openTimeout = 5s;
        c.readTimeout = 5s;
        // Reads m_now at every call, so a test moves the clock of a sync already running by
        // changing the member, without waiting.
        c.now = [this] { return m_now; };
        return c;
    }

    // Builds a sync on the current settings. Calling it again stands for a restart: the new object
    // has the same settings and data folder and must pick up the stored state. The default random
    // of 0.5 leaves the interval unshifted.
    std::unique_ptr<BankSync> makeSync(FakeTimer **timer = nullptr, BankSyncConfig c = {}, double random = 0.5)
    {
        // An empty tempRoot marks the default argument. A test that changes single values starts
        // from config(), since otherwise the whole configuration would be replaced here.
        if (c.tempRoot.isEmpty())
            c = config();
        auto fake = std::make_unique<FakeTimer>();
        // The sync owns the timer, so this pointer is good for as long as the sync lives.
        if (timer)
            *timer = fake.get();
        return std::make_unique<BankSync>(c, std::move(fake), [random] { return random; }, nullptr,
                                          m_dir.filePath(QStringLiteral("station-data")));
    }

    void configure(const QUrl &source, const QUrl &reports = {}, bool trust = true)
    {
        SpUtil::saveBankSyncUrl(source.toString());
        SpUtil::saveBankSyncPublicKey(QString::fromLatin1(publicLine()));
        SpUtil::saveBankSyncName(m_name);
        // Without the extra CA the station has no reason to trust the certificate of the test's
        // nginx, which is what the untrusted case needs.
        SpUtil::saveBankSyncExtraCa(trust ? m_nginx->caFile() : QString());
        SpUtil::saveBankSyncReportUrl(reports.toString());
    }

    // Goes through a file in a short-lived folder because the export writes to a path. Callers
    // keep the bytes and use them both for serving and for the statement, so that the hash matches
    // what is downloaded.
    static QByteArray workbook(const QList<Question> &questions)
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("book.xlsx"));
        QuestionExport::writeWorkbook(path, questions);
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    }

    QByteArray statementOf(const QByteArray &bytes, const Signing &how = Signing()) const
    {
        // Both times follow from the test's clock: validDays(7) with publishedDaysAgo(8) gives a
        // statement that expired one day before m_now.
        const QDateTime published = m_now.addDays(-how.daysAgo);
        return BankStatement::make(how.bankName.isEmpty() ? m_name : how.bankName, how.serialNo, published,
                                   published.addDays(how.days), sha256Hex(bytes), (how.signer ? *how.signer : m_key).secretKey)
            .text();
    }

    // Puts a statement beside its workbook. Each one gets a modification time of its own,
    // as publications a second or more apart do: nginx tells versions apart by it.
    void publishSig(const QString &workbookPath, const QByteArray &text)
    {
        const QString path = workbookPath + QStringLiteral(".sig");
        m_nginx->publish(path, text);
        QFile file(QDir(m_nginx->root()).filePath(path));
        // Append opens the file without emptying it; it is opened here just to set its time.
        QVERIFY(file.open(QIODevice::Append));
        // The counter adds one more second with each statement, so two written within the same
        // second still get different times. With equal times and lengths nginx would answer the
        // second with 304.
        QVERIFY(file.setFileTime(QDateTime::currentDateTimeUtc().addSecs(++m_published),
                                 QFileDevice::FileModificationTime));
    }

    // Publishes a workbook of these questions and its statement; returns the workbook's bytes.
    QByteArray publish(const QString &path, const QList<Question> &questions, const Signing &how = Signing())
    {
        const QByteArray bytes = workbook(questions);
        m_nginx->publish(path, bytes);
        publishSig(path, statementOf(bytes, how));
        return bytes;
    }

    static void check(BankSync &sync)
    {
        // The spy has to exist before the check starts, because the signal can come while
        // checkNow() is still running. Waiting after such a signal would last the full 30 seconds
        // and fail.
        QSignalSpy done(&sync, &BankSync::checkFinished);
        sync.checkNow();
        if (done.isEmpty()) // a check that needs no server ends at once
            QVERIFY(done.wait(30000));
        QVERIFY(!sync.checking());
    }

    // The access log's lines once the server has logged `count` of them.
    QList<NginxServer::Access> logged(int count)
    {
        // nginx may write its log line after the client already has the response, so the log is
        // polled for up to 100 times 50 ms. `count` is a lower bound: further lines are returned
        // as well and show up in the comparison.
        for (int i = 0; i < 100 && m_nginx->accessLog().size() < count; ++i)
            QTest::qWait(50);
        QTest::qWait(50); // nothing more arrives
        return m_nginx->accessLog();
    }

    // Gives each request as method, path and status, such as "GET /first/bank.xlsx 200", so a
    // whole exchange is checked in one comparison, order included.
    static QStringList requests(const QList<NginxServer::Access> &lines)
    {
        QStringList list;
        for (const auto &l : lines)
            list << QStringLiteral("%1 %2 %3")
                        .arg(QString::fromLatin1(l.method), QString::fromLatin1(l.path))
                        .arg(l.status);
        return list;
    }

    bool workbookFetched() const
    {
        // Looks through the whole log, so a test with several checks clears it before the one that
        // matters. A statement's path ends with .sig and does not count.
        for (const auto &line : m_nginx->accessLog())
            if (line.path.endsWith(".xlsx"))
                return true;
        return false;
    }

    // Hidden files are counted too. A folder that does not exist gives an empty list and passes as
    // well.
    bool downloadFolderEmpty() const { return QDir(downloadFolder()).entryList(QDir::Files | QDir::Hidden).isEmpty(); }

private slots:
    void initTestCase()
    {
        // A skip in initTestCase() skips every test of the class, so a machine without nginx
        // reports them as skipped and not as failed.
        if (NginxServer::program().isEmpty())
            QSKIP("nginx is not installed: the bank source tests need it (scripts/deps.sh test installs it)");
        QVERIFY(m_dir.isValid());
        m_nginx = std::make_unique<NginxServer>(m_dir.filePath(QStringLiteral("nginx")));
        QString error;
        QVERIFY2(m_nginx->start(&error), qPrintable(error));
        // init() returns an error text; the empty string means that the database is open.
        QCOMPARE(QCoro::waitFor(QuestionDbService::init(m_dbFolder.path())), QString());
    }
    void cleanupTestCase() { m_nginx.reset(); }
    void init()
    {
        openTestSettings();
        // The clock starts at the real time for each test, so what one test adds to it does not
        // reach the next.
        m_now = QDateTime::currentDateTimeUtc();
        m_local = seedLocal(items(2, QStringLiteral("本地")));
        // Requests of earlier tests would otherwise count in logged() and workbookFetched().
        m_nginx->clearAccessLog();
    }
    void cleanup() { dropTestSettings(); }

    void firstSyncThenNothingChanged()
    {
        const QList<Question> v1 = items(3, QStringLiteral("一版"));
        const QByteArray bytes = publish(QStringLiteral("first/bank.xlsx"), v1);
        configure(m_nginx->url(QStringLiteral("first/bank.xlsx")));
        // Registered before the check, so that the sync finds a home screen to tell about the new
        // size.
        ControllerRegistry::instance().lazyPut<FakeHome>([] { return new FakeHome; });
        FakeHome *home = ControllerRegistry::instance().find<FakeHome>();
        auto sync = makeSync();
        QSignalSpy replaced(sync.get(), &BankSync::bankReplaced);
        check(*sync);
        QCOMPARE(sync->lastResult(), QStringLiteral("已更新：共 3 道题"));
        QCOMPARE(home->totals, QList<qint64>({3})); // the home screen shows the new size
        QVERIFY(!sync->lastCheckFailed());
        QCOMPARE(replaced.count(), 1);
        QCOMPARE(replaced.at(0).at(0).toLongLong(), 3);
        QCOMPARE(contents(bank()), contents(v1));
        QVERIFY(sync->held());
        QCOMPARE(sync->held()->serial, 1);
        QCOMPARE(sync->held()->sha256, sha256Hex(bytes));
        QCOMPARE(sync->questionCount(), 3);
        // The statement comes first and the workbook second: the statement alone decides whether
        // the workbook is worth fetching.
        QCOMPARE(requests(logged(2)), QStringList({"GET /first/bank.xlsx.sig 200", "GET /first/bank.xlsx 200"}));
        QVERIFY(downloadFolderEmpty());
        QVERIFY(!BankSyncCard::editable()); // the bank belongs to the source

        // A restart continues from the stored state: the next check is one 304 without a body.
        sync = makeSync();
        QCOMPARE(sync->lastResult(), QStringLiteral("已更新：共 3 道题"));
        m_nginx->clearAccessLog();
        QFile leftover(QDir(downloadFolder()).filePath(QStringLiteral("bank-1.xlsx.part"))); // a killed download's
        QVERIFY(leftover.open(QIODevice::WriteOnly));
        leftover.close();
        check(*sync);
        QCOMPARE(sync->lastResult(), QStringLiteral("已是最新"));
        QCOMPARE(sync->held()->serial, 1);
        QVERIFY(downloadFolderEmpty());
        const auto lines = logged(1);
        QCOMPARE(requests(lines), QStringList({"GET /first/bank.xlsx.sig 304"}));
        QCOMPARE(lines.at(0).bodyBytes, 0);
        QCOMPARE(replaced.count(), 1);
        // The home screen was not told a second time, since the bank did not change.
        QCOMPARE(home->totals.size(), 1);
        // The registry outlives the test, so the fake is taken out before other tests run their
        // checks.
        ControllerRegistry::instance().remove<FakeHome>();
    }

    void followsRedirectsWithinHttps()
    {
        publish(QStringLiteral("moving/bank.xlsx"), items(2, QStringLiteral("搬家")));
        // The workbook lies under moving/ but is asked for under the moved/ prefix, which nginx
        // answers with a redirect. Both the statement and the workbook have to follow it for the
        // update to succeed.
        configure(m_nginx->url(QStringLiteral("moved/moving/bank.xlsx")));
        auto sync = makeSync();
        check(*sync);
        QCOMPARE(sync->lastResult(), QStringLiteral("已更新：共 2 道题"));
        QCOMPARE(contents(bank()), contents(items(2, QStringLiteral("搬家"))));
    }

    // Counts survive for questions whose type, content and options stay; a copy of one in
    // the new workbook does not count it twice.
    void changedWorkbookKeepsCountsOfUnchangedQuestions()
    {
        const QList<Question> v1 = items(3, QStringLiteral("计数"));
        publish(QStringLiteral("counts/bank.xlsx"), v1);
        configure(m_nginx->url(QStringLiteral("counts/bank.xlsx")));
        auto sync = makeSync();
        check(*sync);
        const QList<Question> old = bank();
        // The first question gets 3 answers with 2 right, the second 2 with 1 right, and the third
        // none.
        answer(old[0], 3, 2);
        answer(old[1], 2, 1);

        QList<Question> v2 = v1;
        v2[1].content += QStringLiteral("（改）");
        v2[2].explanation = QStringLiteral("只改解析"); // not part of what a visitor answers
        // A second copy of the first question and a new one make 5 in all. The copy stands at
        // index 3 and must not get the first question's counts a second time.
        v2 << v1[0] << item(QStringLiteral("新题"));
        // A different workbook needs a higher serial; under serial 1 the station would refuse it
        // as a changed version.
        publish(QStringLiteral("counts/bank.xlsx"), v2, Signing().serial(2));
        check(*sync);
        QCOMPARE(sync->lastResult(), QStringLiteral("已更新：共 5 道题"));
        const QList<Question> now = bank();
        QCOMPARE(contents(now), contents(v2));
        qint64 oldMax = 0;
        for (const Question &q : old)
            oldMax = std::max(oldMax, q.id);
        QVERIFY(now.first().id > oldMax); // an old id never names a new question
        const auto c = counts();
        QCOMPARE(c.value(now[0].id), (AnswerCounts{3, 2}));
        QVERIFY(!c.contains(now[1].id));
        QVERIFY(!c.contains(now[3].id));
        // One entry is left: the first question's {3, 2}. The second question's counts went with
        // its old wording.
        QCOMPARE(c.size(), 1);
    }

    void failuresKeepTheBank_data()
    {
        QTest::addColumn<QString>("kind");
        // Compared with the start of the result, because some messages go on with a time or the
        // note that the bank was kept.
        QTest::addColumn<QString>("words");
        QTest::addColumn<bool>("fetched"); // the workbook was asked for
        QTest::newRow("signed by another key") << "otherKey"
                                               << "签名来自其他发布密钥，已保留当前题库" << false;
        QTest::newRow("statement of another workbook") << "otherWorkbook"
                                                       << "题库文件与签名不符，已保留当前题库" << true;
        QTest::newRow("no .sig") << "missingSig"
                                 << "找不到签名文件，已保留当前题库" << false;
        QTest::newRow("garbled .sig") << "garbledSig"
                                      << "签名文件无法识别，已保留当前题库" << false;
        QTest::newRow("bare signature of old") << "oldFormat"
                                               << "签名文件为旧格式，请用新版 quizbank 重新签名，已保留当前题库" << false;
        QTest::newRow("another bank under the same key") << "otherName"
                                                         << "题库名称不符（发布的是「消防知识」），已保留当前题库" << false;
        QTest::newRow("expired statement") << "expired"
                                           << "发布已过期：" << false;
        QTest::newRow("no workbook") << "missingWorkbook"
                                     << "服务器返回错误（HTTP 404）" << true;
        QTest::newRow("500") << "error500"
                             << "服务器返回错误（HTTP 500）" << false;
        QTest::newRow("redirect to http") << "toHttp"
                                          << "服务器跳转到不安全的地址，已拒绝，已保留当前题库" << false;
        QTest::newRow("not a workbook") << "unreadable"
                                        << "题库文件无法读取，已保留当前题库" << true;
        QTest::newRow("no questions") << "empty"
                                      << "题库文件中没有题目，已保留当前题库" << true;
        QTest::newRow("over the size limit") << "oversize"
                                             << "题库文件过大" << true;
        QTest::newRow("plain http elsewhere") << "plainHttp"
                                              << "题库地址无效（须使用 https）" << false;
        QTest::newRow("nobody listening") << "refused"
                                          << "无法连接服务器" << false;
        QTest::newRow("certificate not trusted") << "untrusted"
                                                 << "无法连接服务器" << false;
    }
    void failuresKeepTheBank()
    {
        QFETCH(QString, kind);
        QFETCH(QString, words);
        QFETCH(bool, fetched);
        // Each row has a folder of its own, so files published for one row cannot answer another's
        // requests.
        const QString folder = QStringLiteral("fail-") + kind;
        const QString path = folder + QStringLiteral("/bank.xlsx");
        const QByteArray good = workbook(items(3, kind));
        QUrl source = m_nginx->url(path);
        BankSyncConfig c = config();
        bool trust = true;
        if (kind == "otherKey") {
            publish(path, items(3, kind), Signing().key(&m_otherKey));
        } else if (kind == "otherWorkbook") {
            // Serves 3 questions under a statement made for a workbook of 4. The signature itself
            // holds, so the mismatch shows only once the download has been hashed.
            m_nginx->publish(path, good);
            publishSig(path, statementOf(workbook(items(4, kind))));
        } else if (kind == "missingSig") {
            m_nginx->publish(path, good);
        } else if (kind == "garbledSig") {
            m_nginx->publish(path, good);
            publishSig(path, "这不是签名\n");
        } else if (kind == "oldFormat") {
            m_nginx->publish(path, good);
            // A signature over the workbook alone, made with the right key, but without a
            // statement's name, serial and expiry.
            publishSig(path, BankSignature::signatureLine(BankSignature::sign(
                                                BankSignature::bankStatementContext, good, m_key.secretKey)));
        } else if (kind == "otherName") {
            publish(path, items(3, kind), Signing().name(QStringLiteral("消防知识")));
        } else if (kind == "expired") {
            publish(path, items(3, kind), Signing().validDays(7).publishedDaysAgo(8));
        } else if (kind == "missingWorkbook") {
            // The statement is good and no workbook lies beside it, so the 404 comes from the
            // second request.
            publishSig(path, statementOf(good));
        } else if (kind == "error500") {
            source = m_nginx->url(QStringLiteral("error500/") + path);
        } else if (kind == "toHttp") {
            publish(path, items(3, kind));
            source = m_nginx->url(QStringLiteral("to-http/") + path);
        } else if (kind == "unreadable") {
            // Begins like a zip file, as a workbook does, but has no archive behind it. It is
            // signed correctly, so the failure comes from reading the workbook and from nothing
            // earlier.
            const QByteArray junk = "PK\x03\x04" + QByteArray(5000, 'x');
            m_nginx->publish(path, junk);
            publishSig(path, statementOf(junk));
        } else if (kind == "empty") {
            publish(path, {});
        } else if (kind == "oversize") {
            publish(path, items(3, kind));
            // Less than the workbook's size, though its statement is in order.
            c.maxWorkbookSize = 1024;
        } else if (kind == "plainHttp") {
            source = QUrl(QStringLiteral("http://192.0.2.1/bank.xlsx"));
        } else if (kind == "refused") {
            // Listening on port 0 lets the system choose a free port. The server is closed again
            // at the end of this branch, so the connection is refused.
            QTcpServer probe;
            probe.listen(QHostAddress::LocalHost, 0);
            source = QUrl(QStringLiteral("https://127.0.0.1:%1/bank.xlsx").arg(probe.serverPort()));
        } else if (kind == "untrusted") {
            publish(path, items(3, kind));
            trust = false;
        }
        configure(source, {}, trust);
        auto sync = makeSync(nullptr, c);
        QSignalSpy replaced(sync.get(), &BankSync::bankReplaced);
        check(*sync);
        QVERIFY2(sync->lastResult().startsWith(words), qPrintable(sync->lastResult()));
        QVERIFY(sync->lastCheckFailed());
        QCOMPARE(sync->failuresInRow(), 1);
        QCOMPARE(replaced.count(), 0);
        // Compares whole questions with those seeded by init(), so a bank that was replaced by
        // equal texts would be noticed too.
        QCOMPARE(bank(), m_local);
        QVERIFY(downloadFolderEmpty());
        QCOMPARE(workbookFetched(), fetched);
        // Nothing of the refused publication is taken as the version held or as accepted.
        QVERIFY(!sync->held());
        // The floors keep the accepted serial of each bank. Had a refused publication raised one,
        // a correct one with a lower serial could be turned away later.
        QVERIFY(sync->memory().floors.isEmpty());

        // A signed workbook that cannot be imported is not downloaded again, only its
        // statement, until a new one names another workbook.
        if (kind == "unreadable" || kind == "empty") {
            m_nginx->clearAccessLog();
            check(*sync);
            // These two messages have no changing tail, so they are compared in full. The words
            // must be the same although the workbook is not read again.
            QCOMPARE(sync->lastResult(), words);
            // The statement comes back with 200 and not 304: with no version held, it is asked for
            // whole.
            QCOMPARE(requests(logged(1)), QStringList({"GET /" + path + ".sig 200"}));
        }
    }

    // Servers that break off, stall, trickle or send more than announced.
    void brokenDownloads_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("words");
        QTest::newRow("connection dropped mid-body") << "truncated"
                                                     << "下载中断，已保留当前题库";
        QTest::newRow("no length, too long") << "endless"
                                             << "题库文件过大";
        QTest::newRow("stalls mid-body") << "stalled"
                                         << "下载超时，已保留当前题库";
        QTest::newRow("statement a byte at a time") << "dripSig"
                                                    << "下载超时，已保留当前题库";
        QTest::newRow("workbook a byte at a time") << "dripBook"
                                                   << "下载过慢，已保留当前题库";
    }
    void brokenDownloads()
    {
        QFETCH(QString, kind);
        QFETCH(QString, words);
        // 50 questions give a body long enough to be cut in the middle and sent in several chunks.
        const QByteArray bytes = workbook(items(50, kind));
        TestHttpServer server;
        TestResponse sig = TestResponse::text(statementOf(bytes));
        TestResponse body = TestResponse::bytes(bytes, 1024);
        BankSyncConfig c = config();
        if (kind == "truncated") {
            // Half of the bytes are sent while the full length is announced, so the client can
            // tell the cut from a regular end.
            body.chunks = {bytes.left(bytes.size() / 2)};
            body.declaredLength = bytes.size();
        } else if (kind == "endless") {
            // Without an announced length the size cannot be judged beforehand. The limit of half
            // the workbook has to take effect while the bytes arrive.
            body.announceLength = false;
            c.maxWorkbookSize = bytes.size() / 2;
        } else if (kind == "stalled") {
            // A pause of 2000 ms between chunks is well over the read timeout of 300 ms.
            body.chunkDelayMs = 2000;
            c.readTimeout = 300ms;
        } else if (kind == "dripSig") {
            // Never silent for long, never done: only the request's own deadline ends it.
            sig = TestResponse::bytes(statementOf(bytes), 1);
            // One byte every 100 ms stays under the read timeout of 1 s, so that timeout does not
            // fire. The deadline of 1500 ms passes after about 15 bytes.
            sig.chunkDelayMs = 100;
            c.readTimeout = 1s;
            c.smallRequestDeadline = 1500ms;
        } else {
            body = TestResponse::bytes(bytes, 1);
            // About 10 bytes a second: each pause is too short for the read timeout, but the rate
            // is far below minRate once the grace period of 1 s is over.
            body.chunkDelayMs = 100;
            c.readTimeout = 1s;
            c.rateGrace = 1s;
            c.minRate = 1000;
        }
        server.route("/bank.xlsx.sig", sig);
        server.route("/bank.xlsx", body);
        configure(server.url(QStringLiteral("/bank.xlsx")));
        auto sync = makeSync(nullptr, c);
        QElapsedTimer took;
        took.start();
        check(*sync);
        QCOMPARE(sync->lastResult(), words);
        // Shows that the limits ended the check. At one byte per 100 ms, each 1000 bytes of the
        // workbook would take 100 seconds.
        QVERIFY(took.elapsed() < 10000);
        QCOMPARE(bank(), m_local);
        QVERIFY(downloadFolderEmpty());
    }

    // What a station that holds version 2 does with what a server, a stale mirror or a
    // careless publisher offers next.
    void versionsOnlyGoForward_data()
    {
        QTest::addColumn<QString>("offer");
        QTest::addColumn<QString>("words");
        QTest::addColumn<bool>("failed");
        QTest::addColumn<bool>("fetched"); // the workbook was asked for
        // The serial after the check. The re-dated row expects 3 although no workbook is fetched,
        // because a newer statement for the same bytes moves the version forward.
        QTest::addColumn<qint64>("heldSerial");
        QTest::newRow("the older pair put back") << "rollback"
                                                 << "服务器上的题库是旧版本（第 1 版，本机已接受第 2 版），已保留当前题库"
                                                 << true << false << qint64(2);
        QTest::newRow("the same serial over another workbook")
            << "sameSerial" << "同一版本号（第 2 版）的题库内容不同，已拒绝，已保留当前题库" << true << false << qint64(2);
        QTest::newRow("a newer version of another bank") << "otherName"
                                                         << "题库名称不符（发布的是「消防知识」），已保留当前题库"
                                                         << true << false << qint64(2);
        QTest::newRow("a newer version, expired") << "expired"
                                                  << "发布已过期：" << true << false << qint64(2);
        QTest::newRow("the same workbook re-dated") << "redated"
                                                    << "已是最新" << false << false << qint64(3);
        QTest::newRow("a newer version") << "newer"
                                         << "已更新：共 4 道题" << false << true << qint64(3);
    }
    void versionsOnlyGoForward()
    {
        QFETCH(QString, offer);
        QFETCH(QString, words);
        QFETCH(bool, failed);
        QFETCH(bool, fetched);
        QFETCH(qint64, heldSerial);
        const QString path = QStringLiteral("forward-%1/bank.xlsx").arg(offer);
        const QList<Question> v1 = items(3, QStringLiteral("一版"));
        const QList<Question> v2 = items(6, QStringLiteral("二版"));
        const QByteArray v1Bytes = workbook(v1);
        // Kept so that the rollback row can put back exactly the pair the station accepted first,
        // valid signature and all.
        const QByteArray v1Statement = statementOf(v1Bytes, Signing().serial(1));
        m_nginx->publish(path, v1Bytes);
        publishSig(path, v1Statement);
        configure(m_nginx->url(path));
        auto sync = makeSync();
        check(*sync);
        const QByteArray v2Bytes = publish(path, v2, Signing().serial(2));
        check(*sync);
        QCOMPARE(sync->lastResult(), QStringLiteral("已更新：共 6 道题"));

        // A minute passes, so a statement made now is dated later than the one held.
        m_now = m_now.addSecs(60);
        if (offer == "rollback") {
            m_nginx->publish(path, v1Bytes);
            publishSig(path, v1Statement);
        } else if (offer == "sameSerial") {
            // Serial 2 is the one the station holds, but this workbook has another hash.
            publish(path, v1, Signing().serial(2));
        } else if (offer == "otherName") {
            publish(path, items(4, QStringLiteral("消防")), Signing().serial(3).name(QStringLiteral("消防知识")));
        } else if (offer == "expired") {
            // The serial is newer, but the statement expired a day ago: published 2 days back and
            // valid for 1.
            publish(path, items(4, QStringLiteral("三版")), Signing().serial(3).validDays(1).publishedDaysAgo(2));
        } else if (offer == "redated") {
            // The same bytes as version 2 under serial 3, so only the statement is new.
            publishSig(path, statementOf(v2Bytes, Signing().serial(3)));
        } else {
            publish(path, items(4, QStringLiteral("三版")), Signing().serial(3));
        }
        m_nginx->clearAccessLog();
        check(*sync);
        QVERIFY2(sync->lastResult().startsWith(words), qPrintable(sync->lastResult()));
        QCOMPARE(sync->lastCheckFailed(), failed);
        // Gives nginx time to log a workbook request, so that its absence is meaningful.
        QTest::qWait(100);
        QCOMPARE(workbookFetched(), fetched);
        QCOMPARE(sync->held()->serial, heldSerial);
        // Only the newer version is fetched, and its 4 questions then replace the bank. In every
        // other row the 6 questions of version 2 stay.
        QCOMPARE(contents(bank()), contents(fetched ? items(4, QStringLiteral("三版")) : v2));
    }

    // The statement the bank holds is judged at every check: a server that answers 304
    // for ever (or a publisher who stopped re-dating) shows as a failure once it expires,
    // and the bank stays. Once a day the statement is fetched whole, whatever the validators.
    void heldStatementExpires()
    {
        const QString path = QStringLiteral("expiry/bank.xlsx");
        const QByteArray bytes = publish(path, items(3, QStringLiteral("期限")), Signing().validDays(2));
        configure(m_nginx->url(path));
        auto sync = makeSync();
        check(*sync);
        QCOMPARE(sync->lastResult(), QStringLiteral("已更新：共 3 道题"));

        // An hour later the statement is still valid and came whole less than a day ago, so a
        // conditional request is enough.
        m_now = m_now.addSecs(3600);
        m_nginx->clearAccessLog();
        check(*sync);
        QCOMPARE(requests(logged(1)), QStringList({"GET /" + path + ".sig 304"}));
        QVERIFY(!sync->lastCheckFailed());

        m_now = m_now.addDays(3); // past the expiry; and a day since the statement came whole
        m_nginx->clearAccessLog();
        check(*sync);
        // The message names the expiry of the statement held, which was 2 days after publication
        // and is now about a day past.
        QCOMPARE(sync->lastResult(), QStringLiteral("发布已过期：") + BankSyncCheck::timeWords(sync->held()->expires));
        QVERIFY(sync->lastCheckFailed());
        QCOMPARE(requests(logged(1)), QStringList({"GET /" + path + ".sig 200"}));
        QCOMPARE(contents(bank()), contents(items(3, QStringLiteral("期限"))));

        // Conditional again within the day: the 304 proves nothing, the expiry stands.
        m_now = m_now.addSecs(600);
        m_nginx->clearAccessLog();
        check(*sync);
        QCOMPARE(requests(logged(1)), QStringList({"GET /" + path + ".sig 304"}));
        // A 304 tells that the statement has not changed, so the one already expired stays the one
        // that is judged.
        QVERIFY(sync->lastResult().startsWith(QStringLiteral("发布已过期：")));
        QVERIFY(sync->lastCheckFailed());

        // The publisher re-dates: fresh again, without the workbook fetched.
        publishSig(path, statementOf(bytes, Signing().serial(2)));
        m_nginx->clearAccessLog();
        check(*sync);
        QCOMPARE(sync->lastResult(), QStringLiteral("已是最新"));
        QVERIFY(!sync->lastCheckFailed());
        // The new statement covers the same workbook hash, so taking it over is enough to make the
        // bank fresh again.
        QCOMPARE(sync->held()->serial, 2);
        QVERIFY(!workbookFetched());
    }

    // The version held belongs to the bank: any write here, or a bank file lost, and the
    // station fetches the published workbook again.
    void localChangesAreRepairedFromTheSource_data()
    {
        QTest::addColumn<QString>("change");
        QTest::newRow("a question added here") << "added";
        QTest::newRow("a question deleted here") << "deleted";
        QTest::newRow("the bank cleared here") << "cleared";
        QTest::newRow("the bank file deleted") << "fileDeleted";
    }
    void localChangesAreRepairedFromTheSource()
    {
        QFETCH(QString, change);
        const QString path = QStringLiteral("repair-%1/bank.xlsx").arg(change);
        const QList<Question> published = items(4, QStringLiteral("发布"));
        publish(path, published);
        configure(m_nginx->url(path));
        auto sync = makeSync();
        check(*sync);
        QVERIFY(sync->held());
        // Gives the first question a count, which the last line of the test looks for after the
        // repair.
        answer(bank().first(), 2, 1);
        // Answer counts are the station's own: they leave the version as it is.
        QVERIFY(!QCoro::waitFor(QuestionDbService().getBankRelease()).first.isEmpty());

        if (change == "added") {
            QCoro::waitFor(QuestionDbService().saveQuestions({item(QStringLiteral("本地加的"))}));
        } else if (change == "deleted") {
            // Removes the last question, so the first one keeps its count.
            QCoro::waitFor(QuestionDbService().deleteQuestion(bank().last().id));
        } else if (change == "cleared") {
            QCoro::waitFor(QuestionDbService().deleteAllQuestions());
        } else {
            // The database has to be closed before its files are removed; init() afterwards starts
            // with a new, empty one.
            QuestionDbService::closeForTesting();
            for (const QString &name : QDir(m_dbFolder.path()).entryList(QDir::Files))
                QVERIFY(QFile::remove(m_dbFolder.filePath(name)));
            QCOMPARE(QCoro::waitFor(QuestionDbService::init(m_dbFolder.path())), QString());
        }
        // Whichever way the bank changed, no release belongs to it any more, and that makes the
        // next check fetch the workbook.
        QVERIFY(QCoro::waitFor(QuestionDbService().getBankRelease()).first.isEmpty());

        sync = makeSync(); // as after a restart
        m_nginx->clearAccessLog();
        check(*sync);
        QCOMPARE(sync->lastResult(), QStringLiteral("已更新：共 4 道题"));
        // The statement comes whole with 200 although it has not changed since the last check. A
        // 304 would leave the station without the hash and serial it needs for the repair.
        QCOMPARE(requests(logged(2)), QStringList({"GET /" + path + ".sig 200", "GET /" + path + " 200"}));
        QCOMPARE(contents(bank()), contents(published));
        // After adding or deleting, the first question is still there when the workbook is
        // imported, so its count passes to the new copy. Clearing the bank or losing its file took
        // the counts away before that.
        QCOMPARE(counts().size(), change == "added" || change == "deleted" ? 1 : 0);
    }

    // "停用题库同步" while the workbook comes: the check ends without replacing the bank,
    // and the bank may be edited again only once it has ended.
    void stoppingCancelsARunningCheck()
    {
        const QByteArray bytes = workbook(items(30, QStringLiteral("慢")));
        TestHttpServer slow;
        slow.route("/bank.xlsx.sig", TestResponse::text(statementOf(bytes)));
        // Small chunks with a pause of 100 ms stretch the download, so that the stop falls in the
        // middle of it.
        TestResponse body = TestResponse::bytes(bytes, 512);
        body.chunkDelayMs = 100;
        slow.route("/bank.xlsx", body);
        configure(slow.url(QStringLiteral("/bank.xlsx")));
        auto sync = makeSync();
        QSignalSpy done(sync.get(), &BankSync::checkFinished);
        sync->checkNow();
        // The second request is the one for the workbook, so from here on the download is under
        // way.
        QTRY_VERIFY_WITH_TIMEOUT(slow.requests().size() == 2, 10000);

        SpUtil::saveBankSyncUrl(QString());
        sync->reloadSettings();
        QVERIFY(!sync->active());
        // Removing the source ends the schedule at once, but the running check finishes later,
        // through the event loop.
        QVERIFY(sync->checking());
        QVERIFY(!BankSyncCard::editable()); // not until the check has ended
        QVERIFY(done.wait(10000));
        QVERIFY(!sync->checking());
        QVERIFY(BankSyncCard::editable());
        QCOMPARE(bank(), m_local);
        QVERIFY(!sync->held());
        QVERIFY(downloadFolderEmpty());
    }

    void runningQuizKeepsItsQuestions()
    {
        // A duration of 24 hours keeps the quiz from ending while the test runs.
        auto quiz = std::make_unique<QuizLogic>(24h);
        quiz->onInit();
        QSignalSpy loaded(quiz.get(), &QuizLogic::questionsChanged);
        // The questions may already have arrived during onInit(), before the spy existed; waiting
        // for the signal would then time out.
        if (quiz->questionCount() == 0)
            QVERIFY(loaded.wait(5000));
        QCOMPARE(quiz->questionCount(), 2);
        const QString first = quiz->questionContent();

        publish(QStringLiteral("quiz/bank.xlsx"), items(5, QStringLiteral("新库")));
        configure(m_nginx->url(QStringLiteral("quiz/bank.xlsx")));
        auto sync = makeSync();
        check(*sync);
        QCOMPARE(sync->lastResult(), QStringLiteral("已更新：共 5 道题"));

        QCOMPARE(quiz->questionCount(), 2);
        // The quiz works on its own copy of the questions, so the replaced bank shows neither here
        // nor after nextQuestion().
        QCOMPARE(quiz->questionContent(), first);
        quiz->nextQuestion();
        QCOMPARE(quiz->questionContent(), m_local[1].content);
    }

    // A check in a child process killed while downloading and while importing: the bank
    // is intact, and the next check cleans up and succeeds.
    void killedMidway_data()
    {
        QTest::addColumn<QString>("stage");
        QTest::newRow("downloading") << "downloading";
        QTest::newRow("importing") << "importing";
    }
    void killedMidway()
    {
        QFETCH(QString, stage);
        // 40000 questions make the import last long enough for the kill to fall inside it. For the
        // download the slow server does that, so 100 are enough.
        const QList<Question> big = items(stage == "importing" ? 40000 : 100, QStringLiteral("大库"));
        const QByteArray bytes = workbook(big);
        TestHttpServer slow;
        QUrl source;
        if (stage == "downloading") {
            slow.route("/bank.xlsx.sig", TestResponse::text(statementOf(bytes)));
            TestResponse body = TestResponse::bytes(bytes, 256);
            body.chunkDelayMs = 200;
            slow.route("/bank.xlsx", body);
            source = slow.url(QStringLiteral("/bank.xlsx"));
        } else {
            m_nginx->publish(QStringLiteral("big/bank.xlsx"), bytes);
            publishSig(QStringLiteral("big/bank.xlsx"), statementOf(bytes));
            source = m_nginx->url(QStringLiteral("big/bank.xlsx"));
        }

        QProcess child;
        // The child's error output goes to the test's own, while its standard output is read below
        // for the stage lines.
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QStringLiteral(BANKSYNC_CHILD),
                    {"--db", QuestionDbService::databasePath(m_dbFolder.path()), "--url", source.toString(), "--pub",
                     QString::fromLatin1(publicLine()), "--name", m_name, "--ca", m_nginx->caFile(), "--temp",
                     stationTemp()});
        QVERIFY(child.waitForStarted());
        QByteArray said;
        const QByteArray awaited = "stage " + stage.toLatin1();
        // Waits at least 30 seconds before giving up, through the event loop and not by blocking
        // on the child: TestHttpServer runs in this process and could not answer otherwise.
        for (int i = 0; i < 3000 && !said.contains(awaited); ++i) {
            QTest::qWait(10); // the test's own server answers meanwhile
            said += child.readAllStandardOutput();
        }
        QVERIFY2(said.contains(awaited), said.constData());
        // The child gets no chance to clean up, as in a power cut.
        child.kill();
        QVERIFY(child.waitForFinished());
        // A result line would mean that the check had ended before the kill, and the test would
        // prove nothing.
        QVERIFY2(!said.contains("result"), said.constData());

        // An import cut short leaves no trace: the bank still has the two local questions with
        // their ids.
        QCOMPARE(bank(), m_local);
        if (stage == "downloading")
            QVERIFY(!downloadFolderEmpty()); // what the killed check left

        configure(source);
        auto sync = makeSync();
        check(*sync);
        QCOMPARE(sync->lastResult(), QStringLiteral("已更新：共 %1 道题").arg(big.size()));
        // Counts in the database instead of loading the questions, as there can be 40000 of them.
        QCOMPARE(QCoro::waitFor(QuestionDbService().countQuestions()), big.size());
        QVERIFY(downloadFolderEmpty());
    }

    // Reports are signed with the station's own key, sent when the counts change and at
    // least once a day, and retried when refused.
    void reportsArePutSignedAndRetried()
    {
        const QByteArray bytes = publish(QStringLiteral("report/bank.xlsx"), items(3, QStringLiteral("上报")));
        configure(m_nginx->url(QStringLiteral("report/bank.xlsx")), m_nginx->url(QStringLiteral("reports/")));
        auto sync = makeSync();
        check(*sync);
        QVERIFY(!sync->reportPending());
        const QString id = sync->stationId();
        QCOMPARE(id.size(), 16);
        // The key line begins with the station's id, followed by a space.
        QCOMPARE(sync->stationKeyLine().section(u' ', 0, 0), id);
        const QString stored = QDir(m_nginx->root()).filePath(QStringLiteral("reports/%1.json").arg(id));
        QVERIFY(QFileInfo::exists(stored));
        // Opens the file on the server as a signed report and checks that it comes from this
        // station. When that fails it warns and returns an empty report, so the comparisons after
        // it fail instead of the lambda.
        const auto readReport = [&stored, &id] {
            QFile file(stored);
            file.open(QIODevice::ReadOnly);
            bool isSigned = false;
            QString error;
            const auto opened = SignedReport::open(file.readAll(), &isSigned, &error);
            if (!opened || opened->stationId != id) {
                qWarning() << error;
                return StationReport{};
            }
            return StationReport::fromJson(opened->report, &error).value_or(StationReport{});
        };
        StationReport report = readReport();
        QCOMPARE(report.stationId, id);
        // The key named here is the publisher's, telling which bank is held; the report itself is
        // signed with the station's own.
        QCOMPARE(report.keyId, QString::fromLatin1(m_key.publicKey.id));
        QCOMPARE(report.workbookSha256, QString::fromLatin1(sha256Hex(bytes)));
        QVERIFY(report.questions.isEmpty());

        // Counts changed: sent after the next check, which found the bank up to date.
        const QList<Question> held = bank();
        answer(held[2], 4, 3);
        m_nginx->clearAccessLog();
        check(*sync);
        QCOMPARE(sync->lastResult(), QStringLiteral("已是最新"));
        QCOMPARE(requests(logged(2)).last(), QStringLiteral("PUT /reports/%1.json 204").arg(id));
        report = readReport();
        // A question is named by the hash of its content, not by its database id, which changes
        // with every import. 4 is the number of answers and 3 the number right.
        QCOMPARE(report.questions, (QList<StationReport::Entry>{{StationReport::contentHash(held[2]), 4, 3}}));

        // Nothing changed: nothing sent ...
        m_now = m_now.addSecs(3600);
        m_nginx->clearAccessLog();
        check(*sync);
        QCOMPARE(requests(logged(1)), QStringList({"GET /report/bank.xlsx.sig 304"}));
        // ... until a day has passed: a forged file put in its place does not stay.
        QFile forged(stored);
        QVERIFY(forged.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // Nothing has changed on the station, so only the daily report can bring the real content
        // back.
        forged.write("{}");
        forged.close();
        m_now = m_now.addDays(1);
        m_nginx->clearAccessLog();
        check(*sync);
        QCOMPARE(requests(logged(2)).last(), QStringLiteral("PUT /reports/%1.json 204").arg(id));
        QCOMPARE(readReport().questions.size(), 1);

        // Refused by the server: kept for the next check.
        SpUtil::saveBankSyncReportUrl(m_nginx->url(QStringLiteral("refused/")).toString());
        sync->reloadSettings();
        answer(held[0], 1, 1);
        m_nginx->clearAccessLog();
        check(*sync);
        QCOMPARE(requests(logged(2)).last(), QStringLiteral("PUT /refused/%1.json 403").arg(id));
        QVERIFY(sync->reportPending());
        // The file from the accepted report is untouched and still lists one question.
        QCOMPARE(readReport().questions.size(), 1);

        // The address has no slash at its end this time, and the report must still land in the
        // same folder.
        SpUtil::saveBankSyncReportUrl(m_nginx->url(QStringLiteral("reports")).toString());
        sync->reloadSettings();
        check(*sync);
        QVERIFY(!sync->reportPending());
        // Both answered questions are listed: the one from before and the one whose report was
        // refused.
        QCOMPARE(readReport().questions.size(), 2);

        // A new key (a station cloned from a disk image): a new id, reported under it.
        QVERIFY(sync->remakeStationKey());
        // The file name follows from the id, so the new key's report does not overwrite the old
        // one.
        QVERIFY(sync->stationId() != id);
        check(*sync);
        QVERIFY(QFileInfo::exists(QDir(m_nginx->root()).filePath(QStringLiteral("reports/%1.json").arg(sync->stationId()))));
    }

    // A report tells the station's health and its days of use, also while it holds no
    // published version; a check that changes nothing but the time sends nothing.
    void reportsTellTheStationsHealth()
    {
        // The spaces around the name must be gone in the report.
        SpUtil::saveBankSyncStationName(QStringLiteral(" 3号馆东门 "));
        const QString path = QStringLiteral("health/bank.xlsx");
        configure(m_nginx->url(path), m_nginx->url(QStringLiteral("reports/")));
        auto sync = makeSync();
        // Asks for the station's id at each call and returns an empty report when the file is
        // missing or cannot be opened as a signed one.
        const auto readReport = [&] {
            QFile file(QDir(m_nginx->root()).filePath(QStringLiteral("reports/%1.json").arg(sync->stationId())));
            if (!file.open(QIODevice::ReadOnly))
                return StationReport{};
            bool isSigned = false;
            QString error;
            const auto opened = SignedReport::open(file.readAll(), &isSigned, &error);
            return opened ? StationReport::fromJson(opened->report, &error).value_or(StationReport{}) : StationReport{};
        };

        // Nothing published yet: the check fails, and the report says so, without counts.
        check(*sync);
        QVERIFY(!sync->reportPending());
        StationReport report = readReport();
        QVERIFY(report.health);
        // With no version held there is no publisher key to name. The health part is sent all the
        // same.
        QVERIFY(report.keyId.isEmpty());
        QVERIFY(report.questions.isEmpty());
        QCOMPARE(report.health->name, QStringLiteral("3号馆东门"));
        QCOMPARE(report.health->program, AppInfo::version);
        QVERIFY(report.health->bankName.isEmpty());
        QVERIFY(report.health->checkFailed);
        QCOMPARE(report.health->checkWords, sync->lastResult());
        QCOMPARE(report.health->failuresInRow, 1);
        // Compared in whole seconds, because m_now also has milliseconds.
        QCOMPARE(report.health->checkedAt.toSecsSinceEpoch(), m_now.toSecsSinceEpoch());
        QVERIFY(report.health->startedAt.isValid());
        QVERIFY(report.health->daily.isEmpty());

        // Two visitors today, one of whom left early; then the bank is published.
        const QDateTime local = m_now.toLocalTime();
        UsageRun passed = UsageRun::startingAt(local.addSecs(-600));
        passed.durationSeconds = 120;
        passed.questions = passed.answered = 5;
        passed.correct = 4;
        passed.score = 80;
        passed.passed = true;
        UsageRun left = UsageRun::startingAt(local.addSecs(-300));
        left.durationSeconds = 30;
        left.questions = 5;
        left.end = RunEnd::quit;
        QCoro::waitFor(QuestionDbService().recordRuns({passed, left}));
        publish(path, items(3, QStringLiteral("健康")), Signing().serial(4));
        m_now = m_now.addSecs(60);
        check(*sync);
        report = readReport();
        QVERIFY(report.health);
        QCOMPARE(report.keyId, QString::fromLatin1(m_key.publicKey.id));
        QCOMPARE(report.health->bankName, m_name);
        QCOMPARE(report.health->bankSerial, 4);
        QVERIFY(!report.health->checkFailed);
        QCOMPARE(report.health->failuresInRow, 0);
        // Both runs count in the 2, while the score of 80 and the 120 seconds come from the
        // completed run alone: the 30 seconds of the one who left are not added.
        QCOMPARE(report.health->daily, (QList<StationHealth::Day>{{local.date(), 2, 1, 1, 80, 120}}));

        // An hour on, "已是最新" after "已更新": sent; another hour, the same: not sent
        // again (its times alone changed) ...
        m_now = m_now.addSecs(3600);
        m_nginx->clearAccessLog();
        check(*sync);
        // The words of the result differ from those last reported, and that alone is reason enough
        // to send.
        QCOMPARE(requests(logged(2)).last(), QStringLiteral("PUT /reports/%1.json 204").arg(sync->stationId()));
        QCOMPARE(readReport().health->checkWords, QStringLiteral("已是最新"));
        m_now = m_now.addSecs(3600);
        m_nginx->clearAccessLog();
        check(*sync);
        QCOMPARE(requests(logged(1)), QStringList({"GET /health/bank.xlsx.sig 304"}));
        // ... but a check whose result changed is.
        m_nginx->unpublish(path + QStringLiteral(".sig"));
        m_nginx->clearAccessLog();
        check(*sync);
        QCOMPARE(requests(logged(2)).last(), QStringLiteral("PUT /reports/%1.json 204").arg(sync->stationId()));
        report = readReport();
        QVERIFY(report.health->checkFailed);
        // A failed check does not take the version away, so the report goes on naming it beside
        // the failure.
        QCOMPARE(report.health->bankSerial, 4); // the version still held
        QCOMPARE(report.keyId, QString::fromLatin1(m_key.publicKey.id));
    }

    // What a restart reads back from the settings is checked: numbers out of range or of
    // the wrong kind fall back to nothing, without undefined conversions.
    void storedStateIsReadWithCare()
    {
        // 1e300, 9.3e18 and 1e40 do not fit into 64 bits, whose largest value is about 9.22e18;
        // the others are negative or a text where a number belongs.
        SpUtil::saveBankSyncState(QStringLiteral(
            R"({"lastCheckAt":1e300,"failures":-5,"notedRows":"many","reportedAt":9.3e18,)"
            R"("memory":{"sigFetchedAt":-1,"floors":[{"bank":"k n","serial":1e40},{"bank":"k m","serial":7}]}})"));
        auto sync = makeSync();
        QCOMPARE(sync->lastCheckAt(), 0);
        QCOMPARE(sync->failuresInRow(), 0);
        QCOMPARE(sync->notedRows(), 0);
        QCOMPARE(sync->memory().sigFetchedAt, 0);
        // Just the floor with the unusable serial is dropped; the sound one beside it is kept.
        QCOMPARE(sync->memory().floors.size(), 1);
        QCOMPARE(sync->memory().floors.value(QStringLiteral("k m")).serial, 7);
    }

    void delays_data()
    {
        QTest::addColumn<qint64>("intervalMin");
        QTest::addColumn<int>("failures");
        QTest::addColumn<double>("random");
        QTest::addColumn<double>("expectedMin");
        // The delay is the interval, doubled for each failure after the first up to 8 times, then
        // multiplied by 0.9 + 0.2 * random. Here 15 * 0.9 = 13.5 minutes.
        QTest::newRow("low end") << qint64(15) << 0 << 0.0 << 13.5;
        QTest::newRow("high end") << qint64(15) << 0 << 0.999999 << 16.5;
        QTest::newRow("middle") << qint64(15) << 0 << 0.5 << 15.0;
        QTest::newRow("first failure: the interval") << qint64(15) << 1 << 0.5 << 15.0;
        QTest::newRow("second: doubled") << qint64(15) << 2 << 0.5 << 30.0;
        // 15 * 2 * 2 = 60 minutes, as the first of the three failures does not double it.
        QTest::newRow("third") << qint64(15) << 3 << 0.5 << 60.0;
        QTest::newRow("at most 8 times") << qint64(15) << 9 << 0.5 << 120.0;
        // The day's limit holds after the random part too: 1440 minutes times almost 1.1 would be
        // about 1584.
        QTest::newRow("at most a day") << qint64(1440) << 4 << 0.999999 << 1440.0;
        QTest::newRow("a day, low end") << qint64(1440) << 0 << 0.0 << 1296.0;
    }
    void delays()
    {
        QFETCH(qint64, intervalMin);
        QFETCH(int, failures);
        QFETCH(double, random);
        QFETCH(double, expectedMin);
        const qint64 ms = BankSync::nextDelayMs(intervalMin * 60000, failures, random);
        // Allows a second of difference, since 0.999999 comes close to the upper end without
        // reaching it.
        QVERIFY2(std::abs(double(ms) - expectedMin * 60000) < 1000, qPrintable(QString::number(ms)));
    }

    void scheduleThroughTheTimer()
    {
        publish(QStringLiteral("plan/bank.xlsx"), items(2, QStringLiteral("计划")));
        configure(m_nginx->url(QStringLiteral("plan/bank.xlsx")));
        FakeTimer *timer = nullptr;
        // A random value of 0 gives the low end of the range, so each delay below is exactly nine
        // tenths of its interval.
        auto sync = makeSync(&timer, {}, 0.0);
        QSignalSpy done(sync.get(), &BankSync::checkFinished);

        // Nothing before start(); then a check at once, and the next one an interval later.
        QCOMPARE(timer->ms, -1);
        sync->start();
        QVERIFY(sync->checking());
        QVERIFY(done.wait(30000));
        QCOMPARE(sync->lastResult(), QStringLiteral("已更新：共 2 道题"));
        // 15 minutes are 900000 ms, of which nine tenths are 810000.
        QCOMPARE(timer->ms, 15 * 60000 * 9 / 10);
        timer->fireNow();
        QVERIFY(done.wait(30000));
        QCOMPARE(sync->lastResult(), QStringLiteral("已是最新"));

        // A shorter interval takes effect without a check.
        SpUtil::saveBankSyncInterval(5);
        sync->reloadSettings();
        QVERIFY(!sync->checking());
        // The delay is planned anew from the 5 minutes: 300000 ms times nine tenths is 270000.
        QCOMPARE(timer->ms, 5 * 60000 * 9 / 10);

        // Failures back off.
        m_nginx->unpublish(QStringLiteral("plan/bank.xlsx.sig"));
        // The interval of 5 minutes for the first failure, then doubled up to 8 times, where it
        // stays.
        const qint64 expected[] = {5, 10, 20, 40, 40};
        for (const qint64 minutes : expected) {
            timer->fireNow();
            QVERIFY(done.wait(30000));
            QVERIFY(sync->lastCheckFailed());
            QCOMPARE(timer->ms, minutes * 60000 * 9 / 10);
        }
        QCOMPARE(sync->failuresInRow(), 5);

        // A new source is checked at once.
        publish(QStringLiteral("plan2/bank.xlsx"), items(4, QStringLiteral("新源")), Signing().serial(2));
        // This source offers the same bank name and key, so serial 1 counts as accepted already;
        // that is why its different workbook carries serial 2.
        SpUtil::saveBankSyncUrl(m_nginx->url(QStringLiteral("plan2/bank.xlsx")).toString());
        sync->reloadSettings();
        QVERIFY(sync->checking());
        QVERIFY(done.wait(30000));
        QCOMPARE(sync->lastResult(), QStringLiteral("已更新：共 4 道题"));
        // The success clears the five failures, so the next delay is back at the plain interval.
        QCOMPARE(sync->failuresInRow(), 0);
        QCOMPARE(timer->ms, 5 * 60000 * 9 / 10);

        // Source removed: no more checks, the bank stays.
        SpUtil::saveBankSyncUrl(QString());
        sync->reloadSettings();
        QVERIFY(!sync->active());
        QCOMPARE(timer->ms, -1);
        // Without a source, asking for a check by hand does nothing either.
        sync->checkNow();
        QVERIFY(!sync->checking());
        QCOMPARE(contents(bank()), contents(items(4, QStringLiteral("新源"))));
    }
};

QUIZMOOR_TEST_MAIN(TestBankSync)
#include "tst_banksync.moc"
