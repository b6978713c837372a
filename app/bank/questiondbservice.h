#pragma once

#include "bankfilter.h"
#include "dberror.h"
#include "question.h"
#include "questionqueue.h"
#include "usagehistory.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <atomic>
#include <memory>
#include <optional>
#include <utility>

// The bank as a list of it needs it: every question's id and kind in ascending id order,
// and the texts of some of them.
struct BankView
{
    QList<qint64> ids;
    QList<QuestionKind> kinds;
    QList<Question> questions;
    QHash<qint64, AnswerCounts> counts; // of the questions that have any
    // The ids (ascending) that pass the filter read with it; none without a filter.
    std::optional<QList<qint64>> matches;
};

// Service objects over the one question database the process opens at start-up. They
// hold no state of their own; every operation completes later without blocking the UI
// thread and throws DbError when it fails.
class QuestionDbService
{
public:
    // Opens the database once for the process (the documents folder unless a folder is
    // given). Completes with an empty text on success, the failure text otherwise.
    static QCoro::Task<QString> init(QString folder = QString());
    // Opens the bank in a file of the caller's choice (the command-line tool's --db).
    static QCoro::Task<QString> openFile(QString filePath);
    // The bank file of a folder ("default.sqlite"; the documents folder when empty).
    static QString databasePath(const QString &folder = QString());
    // The file the process has open, or empty. Waits for the database thread.
    static QString openedPath();
    // Closes the database so that a test can open another one.
    static void closeForTesting();

    // Every question in ascending id order.
    QCoro::Task<QList<Question>> getAllQuestions() const;
    // The whole bank's ids and kinds and, read in the same transaction, the questions of
    // `ids` that exist: a large bank listed without holding all of its texts. With an
    // active filter, the ids that pass it too.
    QCoro::Task<BankView> getBankView(QList<qint64> ids, BankFilter filter = {}) const;
    // The ids, ascending, of the questions that pass `filter` (QuestionDb::search).
    QCoro::Task<QList<qint64>> searchQuestions(BankFilter filter) const;
    // The questions of the given ids that exist, in the order given.
    QCoro::Task<QList<Question>> getQuestionsByIds(QList<qint64> ids) const;
    // Stores all questions in one transaction, or none, with the pictures they bring
    // (see QuestionDb::save). New questions get fresh ids; the returned list is the input
    // with every id filled in.
    QCoro::Task<QList<Question>> saveQuestions(QList<Question> questions, QList<BankPicture> pictures = {}) const;
    // Stores the questions a producer hands over through `queue` while it produces them
    // (a large import), in one transaction: all of them, or none when the producer
    // fails or one cannot be stored. Completes with how many were stored.
    QCoro::Task<qsizetype> saveQuestionStream(std::shared_ptr<QuestionQueue> queue) const;
    // Replaces the whole bank by the questions of `queue` in one transaction (see
    // QuestionDb::replaceAll): all of them, or the bank stays as it was. `release`: the
    // statement of the published version it becomes (empty: a local replacement);
    // `cancelled` set before the commit leaves the bank as it was.
    QCoro::Task<qsizetype> replaceBankStream(std::shared_ptr<QuestionQueue> queue, QByteArray release = {},
                                             std::shared_ptr<std::atomic<bool>> cancelled = nullptr) const;
    // The statement of the published version the bank holds, empty when none (see
    // QuestionDb::readRelease), with the number of questions, read together.
    QCoro::Task<std::pair<QByteArray, qint64>> getBankRelease() const;
    // See QuestionDb::renewRelease.
    QCoro::Task<bool> renewBankRelease(QByteArray held, QByteArray renewed) const;
    QCoro::Task<> deleteQuestion(qint64 id) const;
    QCoro::Task<> deleteAllQuestions() const;

    // Adds one quiz run's answered questions to their counts, in one transaction.
    QCoro::Task<> recordAnswers(QList<AnsweredQuestion> answers) const;
    // Every question's counts back to zero.
    QCoro::Task<> resetAnswerCounts() const;
    // The counts of every question that has any.
    QCoro::Task<QHash<qint64, AnswerCounts>> getAnswerCounts() const;

    // identityHash() of every question in the bank.
    QCoro::Task<QSet<size_t>> identityHashes() const;
    // The hashes of the pictures the bank holds.
    QCoro::Task<QSet<QByteArray>> pictureHashes() const;
    // The sizes in pixels of the stored pictures among `hashes`.
    QCoro::Task<QHash<QByteArray, QSize>> pictureSizes(QList<QByteArray> hashes) const;
    // A picture (or its thumbnail) by its hash; empty when the bank has none such.
    QCoro::Task<QByteArray> getPicture(QByteArray hash, bool thumb = false) const;
    // The same, blocking the calling thread (never the UI thread): for image providers
    // and writers that run on threads of their own.
    static QByteArray readPictureNow(const QByteArray &hash, bool thumb);

    // How many questions the bank holds, without reading them.
    QCoro::Task<qint64> countQuestions() const;
    // The questions of one quiz run: the oldest `limit` in id order, or when random a
    // uniformly random `limit` of them in random order. limit <= 0 or larger than the
    // bank means the whole bank.
    QCoro::Task<QList<Question>> selectQuestions(qint64 limit, bool random) const;

    // The run log (see UsageLog). Runs are added in one transaction, with their totals.
    QCoro::Task<> recordRuns(QList<UsageRun> runs) const;
    // The days with runs from `first` to `last` (local days since 1970-01-01).
    QCoro::Task<UsageHistory> getUsageHistory(qint64 first, qint64 last) const;
    // Each day's totals from `first` to `last`, days without runs as zeros.
    QCoro::Task<QList<DailyUsage>> getDailyUsage(QDate first, QDate last) const;
    QCoro::Task<> resetUsage() const;
    // Why the run log cannot be used, or empty.
    QCoro::Task<QString> usageProblem() const;
};
