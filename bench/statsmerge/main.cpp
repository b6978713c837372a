// The merge benchmark: a 10,000-question workbook is written with the import benchmark's
// generator, then 1,000 stations' reports that each list every question (the largest a
// station sends), each signed with its station's own key as stations send them: 950 on
// this workbook, 40 on an older version with a tenth of the questions changed, and 10
// second copies of a station with smaller totals (in a folder of their own). quizbank
// stats merge runs over them several times with the list of enrolled stations' keys (every
// signature checked); prints wall and CPU times and peak memory.
// Usage: bench_statsmerge [QUESTIONS=10000] [REPORTS=1000] [RUNS=3]

#include "privatehome.h"
#include "../common/childrun.h"
#include "../common/fleetbook.h"
#include "bank/questionimport.h"
#include "bank/stationreport.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char **argv)
{
    const PrivateHome home; // the bank, settings and logs of this run stay in a home of its own
    const long questions = argc > 1 ? std::atol(argv[1]) : 10000;
    const int reports = argc > 2 ? std::atoi(argv[2]) : 1000;
    const int runs = argc > 3 ? std::atoi(argv[3]) : 3;
    QTemporaryDir dir(QDir::temp().filePath(QStringLiteral("quizmoor-bench-statsmerge-XXXXXX")));
    const QString book = dir.filePath(QStringLiteral("bank.xlsx"));

    std::printf("Writing a %ld-question workbook and %d reports...\n", questions, reports);
    const std::optional<FleetBook> written = writeFleetBook(book, questions);
    if (!written)
        return 1;
    const QStringList &hashes = written->hashes;
    const QString sha = QString::fromLatin1(written->sha256);

    QRandomGenerator random(25);
    const int copies = std::min(10, reports / 100);
    const int older = reports * 4 / 100;
    std::vector<std::string> argvMerge = {QUIZBANK_PATH, "stats", "merge"};
    qint64 bytes = 0;
    std::vector<BankSignature::KeyPair> keys;
    QByteArray enrolled;
    QDir(dir.path()).mkdir(QStringLiteral("copies"));
    for (int i = 0; i < reports; ++i) {
        const bool copy = i >= reports - copies;
        if (!copy) {
            keys.push_back(BankSignature::generate());
            enrolled += BankSignature::publicKeyLine(keys.back().publicKey);
        }
        const BankSignature::KeyPair &key = keys[size_t(copy ? i - (reports - copies) : i)];
        StationReport report;
        report.stationId = QString::fromLatin1(key.publicKey.id);
        report.keyId = QStringLiteral("0123456789abcdef");
        const bool old = !copy && i >= reports - copies - older;
        report.workbookSha256 = old ? QString(64, u'e') : sha;
        report.questions.reserve(hashes.size());
        for (qsizetype q = 0; q < hashes.size(); ++q) {
            const qint64 shown = copy ? 1 : 1 + random.bounded(400);
            const QString hash = old && q % 10 == 0 ? QStringLiteral("%1").arg(q, 32, 16, QLatin1Char('e')) : hashes[q];
            report.questions.append({hash, shown, random.bounded(shown + 1)});
        }
        const QString path =
            dir.filePath(QStringLiteral("%1%2.json").arg(copy ? QStringLiteral("copies/") : QString(), report.stationId));
        QFile out(path);
        const QByteArray json = SignedReport::seal(report.toJson(), key);
        if (!out.open(QIODevice::WriteOnly) || out.write(json) != json.size())
            return 1;
        bytes += json.size();
        argvMerge.push_back(path.toStdString());
    }
    std::printf("  reports: %.1f MB in all\n", double(bytes) / 1048576.0);
    const std::string stats = dir.filePath(QStringLiteral("stats.xlsx")).toStdString();
    QFile keyList(dir.filePath(QStringLiteral("stations.txt")));
    if (!keyList.open(QIODevice::WriteOnly) || keyList.write(enrolled) != enrolled.size())
        return 1;
    keyList.close();
    for (const char *a : {"--book", "", "--out", "", "--keys", ""})
        argvMerge.emplace_back(a);
    argvMerge[argvMerge.size() - 5] = book.toStdString();
    argvMerge[argvMerge.size() - 3] = stats;
    argvMerge.back() = keyList.fileName().toStdString();

    double best = 1e9;
    double bestCpu = 1e9;
    long peak = 0;
    std::printf("quizbank stats merge, %d runs:\n", runs);
    for (int r = 0; r < runs; ++r) {
        const ChildRun run = runChild(argvMerge);
        if (run.exitCode != 0 || run.output.find("已写入") == std::string::npos) {
            std::fprintf(stderr, "quizbank failed (exit %d): %s\n", run.exitCode, run.output.c_str());
            return 1;
        }
        std::printf("  run %d: %.3f s (CPU %.3f s), peak RSS %.1f MB\n", r + 1, run.seconds, run.cpuSeconds,
                    double(run.peakRssKb) / 1024.0);
        best = std::min(best, run.seconds);
        bestCpu = std::min(bestCpu, run.cpuSeconds);
        peak = std::max(peak, run.peakRssKb);
    }
    std::printf("\nstats merge of %d reports over %ld questions: best %.3f s (CPU %.3f s), peak RSS %.1f MB"
                " (targets < 5 s, < 300 MB)\n",
                reports, questions, best, bestCpu, double(peak) / 1024.0);
    return best < 5 && peak < 300 * 1024 ? 0 : 1;
}
