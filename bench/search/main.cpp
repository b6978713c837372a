// The search benchmark: a bank of 100,000 questions of Chinese prose (the import
// benchmark's texts) is stored in one write, indexed as the database thread does after
// a bulk write, and searched for substrings of its own texts of one to six characters,
// and with the filters. Prints the times, the file's size with and without the index
// and the indexing time.
// Usage: bench_search [QUESTIONS=100000] [QUERIES=25]

#include "privatehome.h"
#include "../common/median.h"
#include "../common/prose.h"
#include "bank/dbworker.h"
#include "bank/questiondb.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <cstdio>
#include <sqlite3.h>

namespace {

// Counts in units of 1048576 bytes. A file that does not exist counts as 0.
double fileMb(const QString &path)
{
    return double(QFileInfo(path).size()) / 1048576.0;
}

// The bank's file compacted, with or without the search index.
double compactedMb(const QString &path, const QString &copy, bool dropIndex)
{
    // VACUUM INTO refuses a target that already has content, so an earlier copy has to go first.
    // The bank itself is only read.
    QFile::remove(copy);
    sqlite3 *raw = nullptr;
    sqlite3_open(path.toUtf8().constData(), &raw);
    const QByteArray into = "VACUUM INTO '" + copy.toUtf8() + "'";
    sqlite3_exec(raw, into.constData(), nullptr, nullptr, nullptr);
    sqlite3_close(raw);
    if (dropIndex) {
        // The index is dropped from the copy, never from the bank. The closing VACUUM is what
        // shrinks the file: dropped tables only leave free pages behind, and the size would hardly
        // change without it.
        sqlite3_open(copy.toUtf8().constData(), &raw);
        sqlite3_exec(raw,
                     "DROP TRIGGER QuestionSearchInsert; DROP TRIGGER QuestionSearchDelete;"
                     " DROP TRIGGER QuestionSearchUpdate; DROP TABLE QuestionSearch;"
                     " DROP TABLE QuestionSearchBacklog; DROP TABLE QuestionSearchMode; VACUUM",
                     nullptr, nullptr, nullptr);
        sqlite3_close(raw);
    }
    return fileMb(copy);
}

} // namespace

int main(int argc, char *argv[])
{
    const PrivateHome home;
    QCoreApplication app(argc, argv);
    const qsizetype count = argc > 1 ? QByteArray(argv[1]).toLongLong() : 100000;
    const int queries = argc > 2 ? QByteArray(argv[2]).toInt() : 25;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bank.sqlite"));
    // The database is used directly on this thread, so the calls below block until done and the
    // indexing runs just when main asks for it.
    std::unique_ptr<QuestionDb> db = QuestionDb::open(path);

    ProseGenerator prose(7);
    auto text = [&prose](int from, int to) { return QString::fromStdString(prose.text(from, to)); };
    QList<Question> questions;
    questions.reserve(count);
    for (qsizetype i = 0; i < count; ++i) {
        Question q;
        q.seqNumber = QString::number(i + 1);
        q.type = i % 3 == 0 ? QStringLiteral("多选题") : QStringLiteral("单选题");
        q.content = text(34, 68) + QStringLiteral("？");
        q.optionA = text(4, 16);
        q.optionB = text(4, 16);
        q.optionC = text(4, 16);
        q.optionD = text(4, 16);
        q.correctAnswer = i % 3 == 0 ? QStringLiteral("A;C") : QStringLiteral("A");
        // Every tenth question stays without an explanation, so the filter for missing
        // explanations has something to find: 10,000 of 100,000.
        if (i % 10 != 0)
            q.explanation = text(36, 84);
        questions.append(std::move(q));
    }
    // The contents are kept for drawing search texts, because the questions themselves are moved
    // into save.
    QList<QString> contents;
    for (const Question &q : std::as_const(questions))
        contents << q.content;

    QElapsedTimer clock;
    clock.start();
    db->save(std::move(questions));
    std::printf("stored %lld questions in one write: %lld ms (they wait for the index)\n",
                static_cast<long long>(count), static_cast<long long>(clock.elapsed()));

    // A fixed seed, so the same positions are drawn in each run over the same texts.
    QRandomGenerator rng(34);
    // Cuts a piece out of a random question's content, so a search for it has at least one match
    // to find. With 50 characters and a length of 3 the start lies between 0 and 46, which leaves
    // out the closing question mark. The lower limit of 1 keeps the bound valid for a text no
    // longer than the piece.
    const auto sample = [&](int length) {
        const QString &c = contents.at(rng.bounded(contents.size()));
        const int at = rng.bounded(std::max(1, int(c.size()) - length));
        return c.mid(at, length);
    };
    // Draws a new text for each query before its clock starts and returns the median, which the
    // summary uses. The number found is summed over the queries and printed as an average.
    const auto timeSearches = [&](int length, bool print) {
        QList<double> times;
        qsizetype hits = 0;
        for (int i = 0; i < queries; ++i) {
            BankFilter filter;
            filter.text = sample(length);
            QElapsedTimer t;
            t.start();
            hits += db->search(filter).size();
            times << double(t.nsecsElapsed()) / 1e6;
        }
        std::sort(times.begin(), times.end());
        if (print)
            std::printf("  %d character%s: median %.1f ms, slowest %.1f ms (%.0f found on average)\n", length,
                        length == 1 ? "" : "s", median(times), times.last(), double(hits) / queries);
        return median(times);
    };

    std::printf("\nsearch right after the write, nothing indexed yet (%d queries each):\n", queries);
    for (int length : {2, 3, 5})
        timeSearches(length, true);

    clock.restart();
    int batches = 0;
    // Counts the calls that report more to do. The last one returns false and is not counted,
    // hence the + 1 when printing: three true results and a false one are four batches.
    while (db->indexSome(DbWorker::indexBatch))
        ++batches;
    std::printf("\nindexing the bank: %lld ms in %d batches of %d (on the database thread, between other jobs)\n",
                static_cast<long long>(clock.elapsed()), batches + 1, DbWorker::indexBatch);

    std::printf("\nsearch with the index complete (%d queries each):\n", queries);
    // These hold the largest median among the lengths of a group, not the slowest single search.
    // One and two characters are kept apart from longer texts because their targets differ.
    double shortWorst = 0, longWorst = 0;
    for (int length : {1, 2})
        shortWorst = std::max(shortWorst, timeSearches(length, true));
    for (int length : {3, 4, 6, 10})
        longWorst = std::max(longWorst, timeSearches(length, true));

    // Repeats one filter five times. The number found is overwritten rather than summed, as
    // nothing changes the bank between the repeats.
    const auto timeFilter = [&](const char *name, const BankFilter &filter) {
        QList<double> times;
        qsizetype hits = 0;
        for (int i = 0; i < 5; ++i) {
            QElapsedTimer t;
            t.start();
            hits = db->search(filter).size();
            times << double(t.nsecsElapsed()) / 1e6;
        }
        std::printf("  %s: median %.1f ms (%lld found)\n", name, median(times), static_cast<long long>(hits));
    };
    std::printf("\nfilters over the whole bank:\n");
    BankFilter f;
    f.answerProblem = true;
    timeFilter("答案有问题", f);
    // Resets the filter, since conditions left set would narrow the next measurement.
    f = {};
    f.noExplanation = true;
    timeFilter("无解析", f);
    f = {};
    f.neverShown = true;
    f.kind = QuestionKind::multiple;
    timeFilter("从未出现 + 多选", f);
    f = {};
    f.text = sample(2);
    f.noExplanation = true;
    timeFilter("two characters + 无解析", f);

    // Closes the bank before compactedMb opens the same file through connections of its own.
    db.reset();
    const double without = compactedMb(path, dir.filePath(QStringLiteral("plain.sqlite")), true);
    const double with = compactedMb(path, dir.filePath(QStringLiteral("indexed.sqlite")), false);
    // The growth is relative to the size without the index: 100 MB without and 125 MB with it
    // print as +25 %. Both sizes come from compacted copies, so free pages in the bank do not
    // distort the comparison.
    std::printf("\nbank file (compacted): %.1f MB without the index, %.1f MB with it: +%.0f %% (target <= 30 %%)\n",
                without, with, (with / without - 1) * 100);
    std::printf("search medians: one or two characters %.1f ms (target <= 100 ms), three or more %.1f ms"
                " (target <= 30 ms)\n",
                shortWorst, longWorst);
    return 0;
}
