// The read-all benchmark: a bank of 100,000 questions of Chinese prose is stored, then
// getAllQuestions is timed as the quiz and the console call it (from the event loop,
// completed on the database thread).
// Usage: bench_readall [QUESTIONS=100000] [RUNS=7]

#include "privatehome.h"
#include "../common/cputime.h"
#include "../common/prose.h"
#include "bank/questiondbservice.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

int main(int argc, char *argv[])
{
    const PrivateHome home; // the bank, settings and logs of this run stay in a home of its own
    QCoreApplication app(argc, argv);
    const qsizetype count = argc > 1 ? QByteArray(argv[1]).toLongLong() : 100000;
    const int runs = argc > 2 ? QByteArray(argv[2]).toInt() : 7;
    QTemporaryDir dir;
    const QString failure = QCoro::waitFor(QuestionDbService::init(dir.path()));
    if (!failure.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(failure));
        return 1;
    }

    ProseGenerator prose(7);
    // Captures the generator by reference: all texts come from one sequence, and changing the
    // order or number of calls changes the texts that follow.
    auto text = [&prose](int from, int to) { return QString::fromStdString(prose.text(from, to)); };
    QList<Question> questions;
    questions.reserve(count);
    for (qsizetype i = 0; i < count; ++i) {
        Question q;
        q.seqNumber = QString::number(i + 1);
        q.type = QStringLiteral("单选题");
        q.content = text(34, 68);
        q.optionA = text(4, 16);
        q.optionB = text(4, 16);
        q.optionC = text(4, 16);
        q.optionD = text(4, 16);
        q.correctAnswer = QStringLiteral("A");
        q.explanation = text(36, 84);
        questions.append(std::move(q));
    }
    const QuestionDbService db;
    QElapsedTimer clock;
    clock.start();
    // The list is moved in, so this function keeps no second copy of the bank while the reads are
    // timed. The number of questions returned is the yardstick for each read below.
    const qsizetype stored = QCoro::waitFor(db.saveQuestions(std::move(questions))).size();
    std::printf("stored %lld questions in %lld ms\n", static_cast<long long>(stored),
                static_cast<long long>(clock.elapsed()));

    QList<qint64> times;
    QList<qint64> cpuTimes;
    for (int i = 0; i < runs; ++i) {
        // The CPU time is read outside the span of the wall clock, so that reading it adds nothing
        // there. It covers the whole process and so includes the database thread.
        const qint64 cpu = processCpuMs();
        clock.restart();
        // The list is freed at the end of each pass, after both times are taken, so freeing is not
        // measured and no two banks read back are held together.
        const QList<Question> all = QCoro::waitFor(db.getAllQuestions());
        times.append(clock.elapsed());
        cpuTimes.append(processCpuMs() - cpu);
        // A read that returns another number of questions makes its time worthless, so the
        // benchmark stops with a failure.
        if (all.size() != stored)
            return 1;
        std::printf("  getAllQuestions run %d: %lld ms (CPU %lld ms)\n", i + 1, static_cast<long long>(times.last()),
                    static_cast<long long>(cpuTimes.last()));
    }
    // The lists are sorted separately, so the best wall time and the best CPU time may belong to
    // different runs. With 7 runs the median is the fourth value; an even number gives the upper
    // middle one.
    std::sort(times.begin(), times.end());
    std::sort(cpuTimes.begin(), cpuTimes.end());
    std::printf("\ngetAllQuestions over %lld questions: best %lld ms, median %lld ms (CPU best %lld ms)"
                " (target <= 300 ms)\n",
                static_cast<long long>(stored), static_cast<long long>(times.first()),
                static_cast<long long>(times[times.size() / 2]), static_cast<long long>(cpuTimes.first()));
    return 0;
}
