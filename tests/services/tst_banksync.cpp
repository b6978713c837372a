#include "bank/banksignature.h"
#include "bank/questiondbservice.h"
#include "bank/questionexport.h"
#include "bank/stationreport.h"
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
    QList<qint64> totals;
    void syncConfig(std::optional<qint64>, std::optional<qint64> questionTotal, std::optional<qint64>) override
    {
        if (questionTotal)
            totals << *questionTotal;
    }
    void updateBG() override {}
    void updateShowTitle() override {}
    void syncScreenSaverImages(const QStringList &) override {}
};

namespace {

// The schedule's timer, fired by the test.
struct FakeTimer : BankSyncTimer
{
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
    void fireNow()
    {
        auto f = std::exchange(fire, nullptr);
        ms = -1;
        QVERIFY(f);
        f();
    }
};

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

QList<Question> items(int count, const QString &tag)
{
    QList<Question> list;
    for (int i = 1; i <= count; ++i)
        list << item(tag + QString::number(i));
    return list;
}

QStringList contents(const QList<Question> &questions)
{
    QStringList list;
    for (const Question &q : questions)
        list << q.content;
    return list;
}

QList<Question> bank()
{
    return QCoro::waitFor(QuestionDbService().getAllQuestions());
}

QHash<qint64, AnswerCounts> counts()
{
    return QCoro::waitFor(QuestionDbService().getAnswerCounts());
}

QList<Question> seedLocal(const QList<Question> &questions)
{
    QCoro::waitFor(QuestionDbService().deleteAllQuestions());
    return QCoro::waitFor(QuestionDbService().saveQuestions(questions));
}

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

class TestBankSync : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QTemporaryDir m_dbFolder;
    std::unique_ptr<NginxServer> m_nginx;
    BankSignature::KeyPair m_key = BankSignature::generate();
    BankSignature::KeyPair m_otherKey = BankSignature::generate();
    QList<Question> m_local;

    QString stationTemp() const { return m_dir.filePath(QStringLiteral("station-tmp")); }
    QString downloadFolder() const { return QDir(stationTemp()).filePath(QStringLiteral("quizmoor_banksync")); }
    QByteArray publicLine() const { return BankSignature::publicKeyLine(m_key.publicKey); }

    BankSyncConfig config() const
    {
        BankSyncConfig c;
        c.tempRoot = stationTemp();
        c.openTimeout = 5s;
        c.readTimeout = 5s;
        return c;
    }

    std::unique_ptr<BankSync> makeSync(FakeTimer **timer = nullptr, BankSyncConfig c = {}, double random = 0.5)
    {
        if (c.tempRoot.isEmpty())
            c = config();
        auto fake = std::make_unique<FakeTimer>();
        if (timer)
            *timer = fake.get();
        return std::make_unique<BankSync>(c, std::move(fake), [random] { return random; });
    }

    void configure(const QUrl &source, const QUrl &reports = {}, bool trust = true)
    {
        SpUtil::saveBankSyncUrl(source.toString());
        SpUtil::saveBankSyncPublicKey(QString::fromLatin1(publicLine()));
        SpUtil::saveBankSyncExtraCa(trust ? m_nginx->caFile() : QString());
        SpUtil::saveBankSyncReportUrl(reports.toString());
    }

    static QByteArray workbook(const QList<Question> &questions)
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("book.xlsx"));
        QuestionExport::writeWorkbook(path, questions);
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    }

    QByteArray signatureOf(const QByteArray &bytes, const BankSignature::KeyPair &key) const
    {
        return BankSignature::signatureLine(BankSignature::sign(bytes, key.secretKey)) + '\n';
    }

    // Publishes a workbook of these questions and its signature; returns the workbook's bytes.
    QByteArray publish(const QString &path, const QList<Question> &questions,
                       const BankSignature::KeyPair *key = nullptr)
    {
        const QByteArray bytes = workbook(questions);
        m_nginx->publish(path, bytes);
        m_nginx->publish(path + QStringLiteral(".sig"), signatureOf(bytes, key ? *key : m_key));
        return bytes;
    }

    static void check(BankSync &sync)
    {
        QSignalSpy done(&sync, &BankSync::checkFinished);
        sync.checkNow();
        if (done.isEmpty()) // a check that needs no server ends at once
            QVERIFY(done.wait(30000));
        QVERIFY(!sync.checking());
    }

    // The access log's lines once the server has logged `count` of them.
    QList<NginxServer::Access> logged(int count)
    {
        for (int i = 0; i < 100 && m_nginx->accessLog().size() < count; ++i)
            QTest::qWait(50);
        QTest::qWait(50); // nothing more arrives
        return m_nginx->accessLog();
    }

    static QStringList requests(const QList<NginxServer::Access> &lines)
    {
        QStringList list;
        for (const auto &l : lines)
            list << QStringLiteral("%1 %2 %3")
                        .arg(QString::fromLatin1(l.method), QString::fromLatin1(l.path))
                        .arg(l.status);
        return list;
    }

    bool downloadFolderEmpty() const { return QDir(downloadFolder()).entryList(QDir::Files | QDir::Hidden).isEmpty(); }

private slots:
    void initTestCase()
    {
        if (NginxServer::program().isEmpty())
            QSKIP("nginx is not installed: the bank source tests need it (scripts/deps.sh test installs it)");
        QVERIFY(m_dir.isValid());
        m_nginx = std::make_unique<NginxServer>(m_dir.filePath(QStringLiteral("nginx")));
        QString error;
        QVERIFY2(m_nginx->start(&error), qPrintable(error));
        QCOMPARE(QCoro::waitFor(QuestionDbService::init(m_dbFolder.path())), QString());
    }
    void cleanupTestCase() { m_nginx.reset(); }
    void init()
    {
        openTestSettings();
        m_local = seedLocal(items(2, QStringLiteral("本地")));
        m_nginx->clearAccessLog();
    }
    void cleanup() { dropTestSettings(); }

    void firstSyncThenNothingChanged()
    {
        const QList<Question> v1 = items(3, QStringLiteral("一版"));
        publish(QStringLiteral("first/bank.xlsx"), v1);
        configure(m_nginx->url(QStringLiteral("first/bank.xlsx")));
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
        QCOMPARE(sync->lastSuccessCount(), 3);
        QVERIFY(sync->lastSuccessAt() > 0);
        QCOMPARE(requests(logged(2)), QStringList({"GET /first/bank.xlsx.sig 200", "GET /first/bank.xlsx 200"}));
        QVERIFY(downloadFolderEmpty());

        // A restart continues from the stored state: the next check is one 304 without a body.
        sync = makeSync();
        QCOMPARE(sync->lastResult(), QStringLiteral("已更新：共 3 道题"));
        m_nginx->clearAccessLog();
        QFile leftover(QDir(downloadFolder()).filePath(QStringLiteral("bank-1.xlsx.part"))); // a killed download's
        QVERIFY(leftover.open(QIODevice::WriteOnly));
        leftover.close();
        check(*sync);
        QCOMPARE(sync->lastResult(), QStringLiteral("已是最新"));
        QCOMPARE(sync->lastSuccessCount(), 3);
        QVERIFY(downloadFolderEmpty());
        const auto lines = logged(1);
        QCOMPARE(requests(lines), QStringList({"GET /first/bank.xlsx.sig 304"}));
        QCOMPARE(lines.at(0).bodyBytes, 0);
        QCOMPARE(replaced.count(), 1);
        QCOMPARE(home->totals.size(), 1);
        ControllerRegistry::instance().remove<FakeHome>();
    }

    void followsRedirectsWithinHttps()
    {
        publish(QStringLiteral("moving/bank.xlsx"), items(2, QStringLiteral("搬家")));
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
        answer(old[0], 3, 2);
        answer(old[1], 2, 1);

        QList<Question> v2 = v1;
        v2[1].content += QStringLiteral("（改）");
        v2[2].explanation = QStringLiteral("只改解析"); // not part of what a visitor answers
        v2 << v1[0] << item(QStringLiteral("新题"));
        publish(QStringLiteral("counts/bank.xlsx"), v2);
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
        QCOMPARE(c.size(), 1);
    }

    void failuresKeepTheBank_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("words");
        QTest::addColumn<bool>("workbookFetched");
        QTest::newRow("signed by another key") << "otherKey"
                                               << "签名来自其他发布密钥，已保留当前题库" << false;
        QTest::newRow("signature over other bytes") << "badSignature"
                                                    << "签名无效，已保留当前题库" << true;
        QTest::newRow("no .sig") << "missingSig"
                                 << "找不到签名文件，已保留当前题库" << false;
        QTest::newRow("garbled .sig") << "garbledSig"
                                      << "签名文件无法识别，已保留当前题库" << false;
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
        QFETCH(bool, workbookFetched);
        const QString folder = QStringLiteral("fail-") + kind;
        const QString path = folder + QStringLiteral("/bank.xlsx");
        const QByteArray good = workbook(items(3, kind));
        QUrl source = m_nginx->url(path);
        BankSyncConfig c = config();
        bool trust = true;
        if (kind == "otherKey") {
            publish(path, items(3, kind), &m_otherKey);
        } else if (kind == "badSignature") {
            m_nginx->publish(path, good);
            m_nginx->publish(path + ".sig", signatureOf(workbook(items(4, kind)), m_key));
        } else if (kind == "missingSig") {
            m_nginx->publish(path, good);
        } else if (kind == "garbledSig") {
            m_nginx->publish(path, good);
            m_nginx->publish(path + ".sig", "这不是签名\n");
        } else if (kind == "missingWorkbook") {
            m_nginx->publish(path + ".sig", signatureOf(good, m_key));
        } else if (kind == "error500") {
            source = m_nginx->url(QStringLiteral("error500/") + path);
        } else if (kind == "toHttp") {
            publish(path, items(3, kind));
            source = m_nginx->url(QStringLiteral("to-http/") + path);
        } else if (kind == "unreadable") {
            const QByteArray junk = "PK\x03\x04" + QByteArray(5000, 'x');
            m_nginx->publish(path, junk);
            m_nginx->publish(path + ".sig", signatureOf(junk, m_key));
        } else if (kind == "empty") {
            publish(path, {});
        } else if (kind == "oversize") {
            publish(path, items(3, kind));
            c.maxWorkbookSize = 1024;
        } else if (kind == "plainHttp") {
            source = QUrl(QStringLiteral("http://192.0.2.1/bank.xlsx"));
        } else if (kind == "refused") {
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
        QCOMPARE(sync->lastResult(), words);
        QVERIFY(sync->lastCheckFailed());
        QCOMPARE(sync->failuresInRow(), 1);
        QCOMPARE(sync->lastSuccessAt(), 0);
        QCOMPARE(replaced.count(), 0);
        QCOMPARE(bank(), m_local);
        QVERIFY(downloadFolderEmpty());
        bool fetched = false;
        for (const auto &line : m_nginx->accessLog())
            fetched = fetched || line.path.endsWith(".xlsx");
        QCOMPARE(fetched, workbookFetched);
        // Nothing of the refused publication is recorded as the version held.
        QVERIFY(sync->version().signature.isEmpty());
    }

    // Servers that break off, stall or send more than announced.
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
    }
    void brokenDownloads()
    {
        QFETCH(QString, kind);
        QFETCH(QString, words);
        const QByteArray bytes = workbook(items(50, kind));
        TestHttpServer server;
        server.route("/bank.xlsx.sig", TestResponse::text(signatureOf(bytes, m_key)));
        TestResponse body = TestResponse::bytes(bytes, 1024);
        BankSyncConfig c = config();
        if (kind == "truncated") {
            body.chunks = {bytes.left(bytes.size() / 2)};
            body.declaredLength = bytes.size();
        } else if (kind == "endless") {
            body.announceLength = false;
            c.maxWorkbookSize = bytes.size() / 2;
        } else {
            body.chunkDelayMs = 2000;
            c.readTimeout = 300ms;
        }
        server.route("/bank.xlsx", body);
        configure(server.url(QStringLiteral("/bank.xlsx")));
        auto sync = makeSync(nullptr, c);
        check(*sync);
        QCOMPARE(sync->lastResult(), words);
        QCOMPARE(bank(), m_local);
        QVERIFY(downloadFolderEmpty());
    }

    void runningQuizKeepsItsQuestions()
    {
        auto quiz = std::make_unique<QuizLogic>(24h);
        quiz->onInit();
        QSignalSpy loaded(quiz.get(), &QuizLogic::questionsChanged);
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
        const QList<Question> big = items(stage == "importing" ? 40000 : 100, QStringLiteral("大库"));
        const QByteArray bytes = workbook(big);
        TestHttpServer slow;
        QUrl source;
        if (stage == "downloading") {
            slow.route("/bank.xlsx.sig", TestResponse::text(signatureOf(bytes, m_key)));
            TestResponse body = TestResponse::bytes(bytes, 256);
            body.chunkDelayMs = 200;
            slow.route("/bank.xlsx", body);
            source = slow.url(QStringLiteral("/bank.xlsx"));
        } else {
            m_nginx->publish(QStringLiteral("big/bank.xlsx"), bytes);
            m_nginx->publish(QStringLiteral("big/bank.xlsx.sig"), signatureOf(bytes, m_key));
            source = m_nginx->url(QStringLiteral("big/bank.xlsx"));
        }

        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QStringLiteral(BANKSYNC_CHILD),
                    {"--db", QuestionDbService::databasePath(m_dbFolder.path()), "--url", source.toString(), "--pub",
                     QString::fromLatin1(publicLine()), "--ca", m_nginx->caFile(), "--temp", stationTemp()});
        QVERIFY(child.waitForStarted());
        QByteArray said;
        const QByteArray awaited = "stage " + stage.toLatin1();
        for (int i = 0; i < 3000 && !said.contains(awaited); ++i) {
            QTest::qWait(10); // the test's own server answers meanwhile
            said += child.readAllStandardOutput();
        }
        QVERIFY2(said.contains(awaited), said.constData());
        child.kill();
        QVERIFY(child.waitForFinished());
        QVERIFY2(!said.contains("result"), said.constData());

        QCOMPARE(bank(), m_local);
        if (stage == "downloading")
            QVERIFY(!downloadFolderEmpty()); // what the killed check left

        configure(source);
        auto sync = makeSync();
        check(*sync);
        QCOMPARE(sync->lastResult(), QStringLiteral("已更新：共 %1 道题").arg(big.size()));
        QCOMPARE(QCoro::waitFor(QuestionDbService().countQuestions()), big.size());
        QVERIFY(downloadFolderEmpty());
    }

    void reportsArePutAndRetried()
    {
        const QByteArray bytes = publish(QStringLiteral("report/bank.xlsx"), items(3, QStringLiteral("上报")));
        configure(m_nginx->url(QStringLiteral("report/bank.xlsx")), m_nginx->url(QStringLiteral("reports/")));
        auto sync = makeSync();
        check(*sync);
        QVERIFY(!sync->reportPending());
        const QString stored = QDir(m_nginx->root()).filePath(QStringLiteral("reports/%1.json").arg(sync->stationId()));
        QVERIFY(QFileInfo::exists(stored));
        const auto readReport = [&stored] {
            QFile file(stored);
            file.open(QIODevice::ReadOnly);
            QString error;
            auto report = StationReport::fromJson(file.readAll(), &error);
            if (!report)
                qWarning() << error;
            return report.value_or(StationReport{});
        };
        StationReport report = readReport();
        QCOMPARE(report.stationId, sync->stationId());
        QCOMPARE(report.stationId.size(), 32);
        QCOMPARE(report.keyId, QString::fromLatin1(m_key.publicKey.id));
        QCOMPARE(report.workbookSha256, QString::fromLatin1(sha256Hex(bytes)));
        QVERIFY(report.questions.isEmpty());

        // Counts changed: sent after the next check, which found the bank up to date.
        const QList<Question> held = bank();
        answer(held[2], 4, 3);
        m_nginx->clearAccessLog();
        check(*sync);
        QCOMPARE(sync->lastResult(), QStringLiteral("已是最新"));
        QCOMPARE(requests(logged(2)).last(), QStringLiteral("PUT /reports/%1.json 204").arg(sync->stationId()));
        report = readReport();
        QCOMPARE(report.questions, (QList<StationReport::Entry>{{StationReport::contentHash(held[2]), 4, 3}}));

        // Nothing changed: nothing sent.
        m_nginx->clearAccessLog();
        check(*sync);
        QCOMPARE(requests(logged(1)), QStringList({"GET /report/bank.xlsx.sig 304"}));

        // Refused by the server: kept for the next check.
        SpUtil::saveBankSyncReportUrl(m_nginx->url(QStringLiteral("refused/")).toString());
        sync->reloadSettings();
        answer(held[0], 1, 1);
        m_nginx->clearAccessLog();
        check(*sync);
        QCOMPARE(requests(logged(2)).last(), QStringLiteral("PUT /refused/%1.json 403").arg(sync->stationId()));
        QVERIFY(sync->reportPending());
        QCOMPARE(readReport().questions.size(), 1);

        SpUtil::saveBankSyncReportUrl(m_nginx->url(QStringLiteral("reports")).toString());
        sync->reloadSettings();
        check(*sync);
        QVERIFY(!sync->reportPending());
        QCOMPARE(readReport().questions.size(), 2);
    }

    void delays_data()
    {
        QTest::addColumn<qint64>("intervalMin");
        QTest::addColumn<int>("failures");
        QTest::addColumn<double>("random");
        QTest::addColumn<double>("expectedMin");
        QTest::newRow("low end") << qint64(15) << 0 << 0.0 << 13.5;
        QTest::newRow("high end") << qint64(15) << 0 << 0.999999 << 16.5;
        QTest::newRow("middle") << qint64(15) << 0 << 0.5 << 15.0;
        QTest::newRow("first failure: the interval") << qint64(15) << 1 << 0.5 << 15.0;
        QTest::newRow("second: doubled") << qint64(15) << 2 << 0.5 << 30.0;
        QTest::newRow("third") << qint64(15) << 3 << 0.5 << 60.0;
        QTest::newRow("at most 8 times") << qint64(15) << 9 << 0.5 << 120.0;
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
        QVERIFY2(std::abs(double(ms) - expectedMin * 60000) < 1000, qPrintable(QString::number(ms)));
    }

    void scheduleThroughTheTimer()
    {
        publish(QStringLiteral("plan/bank.xlsx"), items(2, QStringLiteral("计划")));
        configure(m_nginx->url(QStringLiteral("plan/bank.xlsx")));
        FakeTimer *timer = nullptr;
        auto sync = makeSync(&timer, {}, 0.0);
        QSignalSpy done(sync.get(), &BankSync::checkFinished);

        // Nothing before start(); then a check at once, and the next one an interval later.
        QCOMPARE(timer->ms, -1);
        sync->start();
        QVERIFY(sync->checking());
        QVERIFY(done.wait(30000));
        QCOMPARE(sync->lastResult(), QStringLiteral("已更新：共 2 道题"));
        QCOMPARE(timer->ms, 15 * 60000 * 9 / 10);
        timer->fireNow();
        QVERIFY(done.wait(30000));
        QCOMPARE(sync->lastResult(), QStringLiteral("已是最新"));

        // A shorter interval takes effect without a check.
        SpUtil::saveBankSyncInterval(5);
        sync->reloadSettings();
        QVERIFY(!sync->checking());
        QCOMPARE(timer->ms, 5 * 60000 * 9 / 10);

        // Failures back off.
        m_nginx->unpublish(QStringLiteral("plan/bank.xlsx.sig"));
        const qint64 expected[] = {5, 10, 20, 40, 40};
        for (const qint64 minutes : expected) {
            timer->fireNow();
            QVERIFY(done.wait(30000));
            QVERIFY(sync->lastCheckFailed());
            QCOMPARE(timer->ms, minutes * 60000 * 9 / 10);
        }
        QCOMPARE(sync->failuresInRow(), 5);

        // A new source is checked at once.
        publish(QStringLiteral("plan2/bank.xlsx"), items(4, QStringLiteral("新源")));
        SpUtil::saveBankSyncUrl(m_nginx->url(QStringLiteral("plan2/bank.xlsx")).toString());
        sync->reloadSettings();
        QVERIFY(sync->checking());
        QVERIFY(done.wait(30000));
        QCOMPARE(sync->lastResult(), QStringLiteral("已更新：共 4 道题"));
        QCOMPARE(sync->failuresInRow(), 0);
        QCOMPARE(timer->ms, 5 * 60000 * 9 / 10);

        // Source removed: no more checks, the bank stays.
        SpUtil::saveBankSyncUrl(QString());
        sync->reloadSettings();
        QVERIFY(!sync->active());
        QCOMPARE(timer->ms, -1);
        sync->checkNow();
        QVERIFY(!sync->checking());
        QCOMPARE(contents(bank()), contents(items(4, QStringLiteral("新源"))));
    }
};

QUIZMOOR_TEST_MAIN(TestBankSync)
#include "tst_banksync.moc"
