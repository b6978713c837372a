// The export benchmark: a bank of 100,000 questions of Chinese prose is stored, then the
// whole export (reading the bank on the database thread and writing the workbook beside
// its target) is timed as the console runs it, and the file is imported back into an
// empty bank to check the count.
// Usage: bench_export [QUESTIONS=100000] [RUNS=5]

#include "privatehome.h"
#include "../common/cputime.h"
#include "../common/prose.h"
#include "bank/questiondbservice.h"
#include "bank/questionexport.h"
#include "bank/questionimport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

int main(int argc, char *argv[])
{
    const PrivateHome home; // the bank, settings and logs of this run stay in a home of its own
    QCoreApplication app(argc, argv);
    const qsizetype count = argc > 1 ? QByteArray(argv[1]).toLongLong() : 100000;
    const int runs = argc > 2 ? QByteArray(argv[2]).toInt() : 5;
    QTemporaryDir dir;
    const QString failure = QCoro::waitFor(QuestionDbService::init(dir.filePath(QStringLiteral("bank"))));
    if (!failure.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(failure));
        return 1;
    }

    ProseGenerator prose(11);
    auto text = [&prose](int from, int to) { return QString::fromStdString(prose.text(from, to)); };
    const QString types[] = {QStringLiteral("单选题"), QStringLiteral("多选题"), QStringLiteral("判断题")};
    QList<Question> questions;
    questions.reserve(count);
    for (qsizetype i = 0; i < count; ++i) {
        Question q;
        q.seqNumber = QString::number(i + 1);
        q.type = types[i % 3];
        q.content = text(34, 68);
        q.optionA = text(4, 16);
        q.optionB = text(4, 16);
        q.optionC = i % 3 == 2 ? QString() : text(4, 16);
        q.optionD = i % 3 == 2 ? QString() : text(4, 16);
        q.correctAnswer = i % 3 == 1 ? QStringLiteral("A;C") : QStringLiteral("A");
        q.explanation = text(36, 84);
        questions.append(std::move(q));
    }
    const QuestionDbService db;
    QCoro::waitFor(db.saveQuestions(std::move(questions)));

    const QString path = dir.filePath(QStringLiteral("题库导出.xlsx"));
    QList<qint64> times;
    QList<qint64> cpuTimes;
    for (int i = 0; i < runs; ++i) {
        const qint64 cpu = processCpuMs();
        QElapsedTimer clock;
        clock.start();
        const ExportOutcome outcome = QCoro::waitFor(QuestionExport::exportBank(path));
        times.append(clock.elapsed());
        cpuTimes.append(processCpuMs() - cpu);
        if (!outcome.written || outcome.count != count) {
            std::fprintf(stderr, "export failed: %s\n", qPrintable(outcome.error));
            return 1;
        }
        std::printf("  export run %d: %lld ms (CPU %lld ms), %.1f MB\n", i + 1, static_cast<long long>(times.last()),
                    static_cast<long long>(cpuTimes.last()), double(QFileInfo(path).size()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    std::sort(cpuTimes.begin(), cpuTimes.end());
    std::printf("\nexport of %lld questions: best %lld ms, median %lld ms (CPU best %lld ms) (target < 2000 ms)\n",
                static_cast<long long>(count), static_cast<long long>(times.first()),
                static_cast<long long>(times[times.size() / 2]), static_cast<long long>(cpuTimes.first()));

    // The file reads back whole.
    QuestionDbService::closeForTesting();
    if (!QCoro::waitFor(QuestionDbService::init(dir.filePath(QStringLiteral("again")))).isEmpty())
        return 1;
    const ImportOutcome back = QCoro::waitFor(QuestionImport::importWorkbook(path));
    std::printf("imported back: %lld questions, %lld noted rows\n", static_cast<long long>(back.count),
                static_cast<long long>(back.report.notes.size()));
    const bool fast = times[times.size() / 2] < 2000;
    return back.count == count && fast ? 0 : 1;
}
