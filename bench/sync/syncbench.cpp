// Bank source benchmark: what one station's check costs when nothing changed. A real nginx
// (the tests' harness: TLS, loopback) serves a signed workbook; the station syncs it once,
// then runs RUNS checks that each find it unchanged, and prints per check:
//   wall     from checkNow() to the check's end (median and 90th percentile)
//   cpu      the station process's CPU time (mean; nginx is another process)
//   bytes    what nginx logged for the check's requests: request and response, headers
//            included, TLS records (the handshake of each check's fresh connection) not
// Usage: syncbench [QUESTIONS=1000] [RUNS=200]

#include "../common/cputime.h"
#include "../common/median.h"
#include "bank/banksignature.h"
#include "bank/bankstatement.h"
#include "bank/questiondbservice.h"
#include "bank/questionexport.h"
#include "core/sputil.h"
#include "nginxserver.h"
#include "privatehome.h"
#include "services/banksync.h"
#include "shell/injection.h"

#include <QCoreApplication>
#include <QCoro/QCoroTask>
#include <QCryptographicHash>
#include <QDateTime>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>

namespace {

// Drives one BankSync by hand against a local nginx. ManualTimer drops whatever it is asked to
// schedule, so no timed callback adds a check of its own, and runCheck starts a check and returns
// when it has ended. main keeps a fixed order: settings and database are opened, the signed
// workbook is published, the sync settings are saved, and then the BankSync is made. One check
// fetches the workbook, one warms up, and the timed loop follows on a cleared access log, so times
// and bytes describe the same checks.
struct ManualTimer : BankSyncTimer
{
    void start(qint64, std::function<void()>) override {}
    void stop() override {}
};

// The signal is connected before checkNow(), so an end that comes early is not missed. True means
// the check that just ended did not fail, not that it found anything new.
bool runCheck(BankSync &sync)
{
    QEventLoop loop;
    QObject::connect(&sync, &BankSync::checkFinished, &loop, &QEventLoop::quit);
    sync.checkNow();
    // A check can end inside checkNow() itself. The quit() would then have come before exec(),
    // where it has no effect, and the loop would wait for a signal already sent.
    if (sync.checking())
        loop.exec();
    return !sync.lastCheckFailed();
}

} // namespace

int main(int argc, char *argv[])
{
    // Declared first, so it is destroyed last, after the sync, nginx and the application.
    PrivateHome home;
    QCoreApplication app(argc, argv);
    const int questions = argc > 1 ? std::atoi(argv[1]) : 1000;
    const int runs = argc > 2 ? std::atoi(argv[2]) : 200;

    QString error;
    if (!Injection::openSettings(&error)) {
        std::fprintf(stderr, "settings: %s\n", qPrintable(error));
        return 1;
    }
    QTemporaryDir dir;
    if (QString failure = QCoro::waitFor(QuestionDbService::init(dir.filePath(QStringLiteral("db"))));
        !failure.isEmpty()) {
        std::fprintf(stderr, "database: %s\n", qPrintable(failure));
        return 1;
    }
    NginxServer nginx(dir.filePath(QStringLiteral("nginx")));
    if (!nginx.start(&error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }

    QList<Question> bank;
    for (int i = 0; i < questions; ++i) {
        Question q;
        q.seqNumber = QString::number(i + 1);
        q.type = QStringLiteral("单选题");
        q.content = QStringLiteral("第 %1 题：以下哪一项描述是正确的？").arg(i + 1);
        q.optionA = QStringLiteral("选项甲");
        q.optionB = QStringLiteral("选项乙");
        q.optionC = QStringLiteral("选项丙");
        q.correctAnswer = QStringLiteral("A");
        bank << q;
    }
    const QString book = dir.filePath(QStringLiteral("bank.xlsx"));
    QuestionExport::writeWorkbook(book, bank);
    QFile file(book);
    file.open(QIODevice::ReadOnly);
    // The bytes read back from disk are both published and hashed for the statement, so the digest
    // that gets signed belongs to exactly what nginx serves.
    const QByteArray bytes = file.readAll();
    const BankSignature::KeyPair key = BankSignature::generate();
    nginx.publish(QStringLiteral("bank.xlsx"), bytes);
    const QDateTime now = QDateTime::currentDateTimeUtc();
    nginx.publish(QStringLiteral("bank.xlsx.sig"),
                  BankStatement::make(QStringLiteral("基准题库"), 1, now, now.addDays(7),
                                      QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex(), key.secretKey)
                      .text());

    SpUtil::saveBankSyncUrl(nginx.url(QStringLiteral("bank.xlsx")).toString());
    SpUtil::saveBankSyncPublicKey(QString::fromLatin1(BankSignature::publicKeyLine(key.publicKey)));
    SpUtil::saveBankSyncName(QStringLiteral("基准题库"));
    SpUtil::saveBankSyncExtraCa(nginx.caFile());
    BankSyncConfig config;
    config.tempRoot = dir.filePath(QStringLiteral("tmp"));
    // The callable returns 0.5 at each call, so nothing drawn from it varies from run to run.
    BankSync sync(config, std::make_unique<ManualTimer>(), [] { return 0.5; });

    QElapsedTimer first;
    first.start();
    if (!runCheck(sync)) {
        std::fprintf(stderr, "first check failed: %s\n", qPrintable(sync.lastResult()));
        return 1;
    }
    std::printf("first sync: %d questions, workbook %lld bytes, %.0f ms\n", questions, qint64(bytes.size()),
                double(first.nsecsElapsed()) / 1e6);

    runCheck(sync); // warm-up
    // Cleared after the first sync and the warm-up: the totals below are divided by runs, so the
    // log must hold the requests of the measured checks alone.
    nginx.clearAccessLog();
    QList<double> walls;
    const qint64 cpuStart = processCpuMs();
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer wall;
        wall.start();
        // Success is not enough here. A check that fetched the workbook again would also succeed
        // but cost far more, so the result text must say that nothing changed.
        if (!runCheck(sync) || sync.lastResult() != QStringLiteral("已是最新")) {
            std::fprintf(stderr, "check %d: %s\n", i, qPrintable(sync.lastResult()));
            return 1;
        }
        walls << double(wall.nsecsElapsed()) / 1e6;
    }
    // Read before the log is parsed and the times are sorted, which keeps that work out of the
    // station's CPU figure.
    const double cpuPerCheck = double(processCpuMs() - cpuStart) / runs;
    QCoreApplication::processEvents();

    qint64 sent = 0, received = 0, body = 0, requests = 0, notModified = 0;
    for (const NginxServer::Access &a : nginx.accessLog()) {
        ++requests;
        sent += a.bytesSent;
        received += a.requestLength;
        body += a.bodyBytes;
        notModified += a.status == 304 ? 1 : 0;
    }
    // The 90th percentile is taken by position, so the list must be in order: 200 runs give index
    // 180, the 181st smallest time.
    std::sort(walls.begin(), walls.end());
    std::printf("no-change check (%d runs): wall median %.2f ms, p90 %.2f ms; station CPU %.2f ms per check\n", runs,
                median(walls), walls[int(walls.size() * 0.9)], cpuPerCheck);
    std::printf("per check: %.2f requests (%lld of %lld answered 304), request %.0f bytes, response %.0f bytes "
                "(body %.0f), TLS not counted\n",
                double(requests) / runs, notModified, requests, double(received) / runs, double(sent) / runs,
                double(body) / runs);
    Injection::resetForTesting(); // the settings file closed before the private home goes
    return 0;
}
