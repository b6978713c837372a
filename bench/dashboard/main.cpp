// The fleet page benchmark: a 10,000-question workbook is written with the import
// benchmark's generator, then 1,000 stations' signed reports as stations send them, each
// listing every question with 35 days of use and its health (a tenth of them silent for
// days, some behind, some failing). quizbank dashboard runs over them several times;
// prints wall and CPU times, peak memory and the page's size. With --keep DIR the reports,
// the workbook and the page are left in DIR (to look at the page).
// Usage: bench_dashboard [QUESTIONS=10000] [STATIONS=1000] [RUNS=3] [--keep DIR]

#include "privatehome.h"
#include "../common/childrun.h"
#include "../common/fleetbook.h"
#include "bank/bankstatement.h"
#include "bank/questionimport.h"
#include "bank/stationreport.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

// Builds all the input first and times only the child runs. The exit status is 0 only if the
// fastest run, the highest peak and the page size all meet their targets, and 1 otherwise or when
// a file or a run fails.
int main(int argc, char **argv)
{
    const PrivateHome home; // the bank, settings and logs of this run stay in a home of its own
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    QString keep;
    // The option and its value are taken out before the positional arguments are read, so they may
    // stand anywhere among them.
    if (const qsizetype at = args.indexOf(QStringLiteral("--keep")); at >= 0 && at + 1 < args.size()) {
        keep = args[at + 1];
        args.remove(at, 2);
    }
    const long questions = args.size() > 0 ? args[0].toLong() : 10000;
    const int stations = args.size() > 1 ? args[1].toInt() : 1000;
    const int runs = args.size() > 2 ? args[2].toInt() : 3;
    // Removed with its contents when main returns, which is why --keep writes to another folder.
    QTemporaryDir temp(QDir::temp().filePath(QStringLiteral("quizmoor-bench-dashboard-XXXXXX")));
    const QString folder = keep.isEmpty() ? temp.path() : keep;
    QDir().mkpath(folder + QStringLiteral("/reports"));
    const QString book = QDir(folder).filePath(QStringLiteral("bank.xlsx"));

    std::printf("Writing a %ld-question workbook and %d stations' reports...\n", questions, stations);
    const std::optional<FleetBook> written = writeFleetBook(book, questions);
    if (!written)
        return 1;
    const QStringList &hashes = written->hashes;
    const QByteArray &sha = written->sha256;
    // One publisher key signs the statement about the workbook, and its id goes into each report
    // as keyId.
    const BankSignature::KeyPair publisher = BankSignature::generate();
    const QDateTime now = QDateTime::currentDateTimeUtc();
    QFile sig(book + QStringLiteral(".sig"));
    const QByteArray statement =
        BankStatement::make(QStringLiteral("安全知识"), 12, now, now.addDays(7), sha, publisher.secretKey).text();
    if (!sig.open(QIODevice::WriteOnly) || sig.write(statement) != statement.size())
        return 1;
    sig.close();

    // A fixed seed, so the counts drawn below repeat from one benchmark run to the next when the
    // arguments are the same.
    QRandomGenerator random(31);
    QByteArray enrolled;
    // The command gains one report path per station, so 1,000 stations make 1,002 entries before
    // the options are added at the end.
    std::vector<std::string> command = {QUIZBANK_PATH, "dashboard"};
    // The daily rows are keyed by local date, while the timestamps stay in UTC.
    const QDate today = now.toLocalTime().date();
    for (int i = 0; i < stations; ++i) {
        // Each station has its own key pair: the public half goes into the list given to --keys,
        // the key's id serves as station id and file name, and the secret half seals the report.
        const BankSignature::KeyPair key = BankSignature::generate();
        enrolled += BankSignature::publicKeyLine(key.publicKey);
        StationReport report;
        report.stationId = QString::fromLatin1(key.publicKey.id);
        report.keyId = QString::fromLatin1(publisher.publicKey.id);
        report.workbookSha256 = QString::fromLatin1(sha);
        report.questions.reserve(hashes.size());
        for (const QString &hash : std::as_const(hashes)) {
            // From 1 to 400; the second draw runs from 0 to this number, so it can never exceed
            // it.
            const qint64 shown = 1 + random.bounded(400);
            report.questions.append({hash, shown, random.bounded(shown + 1)});
        }
        StationHealth health;
        // Fifty stations to a group: i = 73 gives 2 and 24.
        health.name = QStringLiteral("%1号馆 %2 号机").arg(1 + i / 50).arg(1 + i % 50);
        health.program = QStringLiteral("1.0.3");
        health.bankName = QStringLiteral("安全知识");
        // Every 37th station, from 0 on, has serial 11 instead of the statement's 12: 28 of 1,000.
        health.bankSerial = i % 37 == 0 ? 11 : 12;
        health.bankPublished = now.addDays(-1);
        // Every 53rd station reports a failed check, 19 of 1,000; the words and the failure count
        // follow from this flag and must agree with it.
        health.checkFailed = i % 53 == 0;
        health.checkWords = health.checkFailed ? QStringLiteral("无法连接服务器") : QStringLiteral("已是最新");
        health.failuresInRow = health.checkFailed ? 4 : 0;
        health.checkedAt = now.addSecs(-600);
        health.startedAt = now.addDays(-3);
        health.sentAt = now.addSecs(-60);
        // Oldest day first, ending with today at d = 0.
        for (int d = StationHealth::dailyDays - 1; d >= 0; --d) {
            const qint64 runsThatDay = random.bounded(80);
            // Integer division rounds down and keeps passed <= finished <= runs: 79 runs give 63
            // finished and 44 passed.
            const qint64 finished = runsThatDay * 8 / 10;
            const qint64 passed = finished * 7 / 10;
            health.daily.append({today.addDays(-d), runsThatDay, finished, passed, finished * 72, finished * 240});
        }
        report.health = health;
        const QString path = QDir(folder).filePath(QStringLiteral("reports/%1.json").arg(report.stationId));
        QFile out(path);
        // Sealing comes last because it works on the finished JSON: anything set in the report
        // after this would not be in the file.
        const QByteArray json = SignedReport::seal(report.toJson(), key);
        if (!out.open(QIODevice::WriteOnly) || out.write(json) != json.size())
            return 1;
        // Buffered bytes written after the time is set would move it back to now, so they go out
        // first. Only the file's time is made old; sentAt inside still says a minute ago.
        out.flush();
        // A tenth of them switched off days ago.
        if (i % 10 == 3)
            out.setFileTime(now.addDays(-3), QFileDevice::FileModificationTime);
        out.close();
        command.push_back(path.toStdString());
    }
    QFile keyList(QDir(folder).filePath(QStringLiteral("stations.txt")));
    if (!keyList.open(QIODevice::WriteOnly) || keyList.write(enrolled) != enrolled.size())
        return 1;
    keyList.close();
    const QString page = QDir(folder).filePath(QStringLiteral("index.html"));
    for (const QString &a : {QStringLiteral("--book"), book, QStringLiteral("--keys"), keyList.fileName(),
                             QStringLiteral("--out"), page})
        command.push_back(a.toStdString());

    // Starting values above any real run. With RUNS at 0 they stay, and the time target counts as
    // missed.
    double best = 1e9;
    double bestCpu = 1e9;
    long peak = 0;
    std::printf("quizbank dashboard, %d runs:\n", runs);
    for (int r = 0; r < runs; ++r) {
        const ChildRun run = runChild(command);
        if (run.exitCode != 0) {
            std::fprintf(stderr, "quizbank failed (exit %d): %s\n", run.exitCode, run.output.c_str());
            return 1;
        }
        std::printf("  run %d: %.3f s (CPU %.3f s), peak RSS %.1f MB\n", r + 1, run.seconds, run.cpuSeconds,
                    double(run.peakRssKb) / 1024.0);
        // Times keep the lowest value, as other load on the machine only adds to them, while
        // memory keeps the highest. The best wall time and the best CPU time may come from
        // different runs.
        best = std::min(best, run.seconds);
        bestCpu = std::min(bestCpu, run.cpuSeconds);
        peak = std::max(peak, run.peakRssKb);
    }
    const double size = double(QFileInfo(page).size()) / 1048576.0;
    std::printf("\ndashboard of %d stations over %ld questions: best %.3f s (CPU %.3f s), peak RSS %.1f MB, page %.2f MB"
                " (targets < 5 s, < 300 MB, < 2 MB)\n",
                stations, questions, best, bestCpu, double(peak) / 1024.0, size);
    // The peak is in KiB, hence 300 * 1024. CPU time is printed but has no target.
    return best < 5 && peak < 300 * 1024 && size < 2 ? 0 : 1;
}
