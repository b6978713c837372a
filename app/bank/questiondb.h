#pragma once

#include "bankfilter.h"
#include "bankpicture.h"
#include "question.h"
#include "questionqueue.h"
#include "usagelog.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QSet>
#include <QSize>
#include <QString>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>

struct sqlite3;
struct sqlite3_stmt;

// One SQLite connection to a question bank file. Synchronous and not thread-safe: the
// bank's worker thread owns the one instance of the process (see DbWorker). Every
// method throws DbError when it cannot complete; a failed write changes nothing.
class QuestionDb
{
public:
    // Opens (or creates) the bank at `filePath`. A file that is not a question bank of
    // this program (not SQLite, someone else's database, read-only) is left untouched
    // and reported as DbError.
    static std::unique_ptr<QuestionDb> open(const QString &filePath);
    ~QuestionDb();

    QuestionDb(const QuestionDb &) = delete;
    QuestionDb &operator=(const QuestionDb &) = delete;

    QString filePath() const { return m_path; }

    QList<Question> readAll();
    // Every question's id and kind in ascending id order, without the texts.
    void readIndex(QList<qint64> &ids, QList<QuestionKind> &kinds);
    // The questions of the given ids that exist, in the order given.
    QList<Question> readByIds(const QList<qint64> &ids);
    // Runs `reads` in one read transaction: they all see the same state of the bank.
    void readSnapshot(const std::function<void()> &reads);
    // Every write to the questions below also removes the published version's statement
    // the bank held (see readRelease), in the same transaction: the bank no longer is
    // that version. Only a replacement that names its statement keeps one.

    // One transaction: all questions or none, with the pictures they bring (each stored
    // once; a question may also show a picture the bank holds already, and one that it
    // does not hold fails the whole save). A picture an edited question no longer shows
    // goes when no other question shows it. Returns the list with every id set.
    QList<Question> save(QList<Question> questions, const QList<BankPicture> &pictures = {});
    // One transaction over the batches of `queue`, stored as they come: all or none
    // (a failed producer rolls it back). Returns how many were stored.
    qsizetype save(QuestionQueue &queue);
    // One transaction: the whole bank is replaced by the batches of `queue`, or nothing
    // changes (a producer that fails or hands over nothing leaves the bank as it was). A
    // question whose type, content and options (identityHash) were in the bank keeps the
    // answer counts it had there; of several such copies, the first. New ids follow the
    // largest old one: an id never names another question than it did. Pictures of the
    // old bank that the new one shows are kept, the others go. Returns how many were
    // stored. `release`: the statement of the published version the new bank is, stored
    // with it (none: a local replacement). `cancelled`, when set before the commit, rolls
    // everything back (DbError).
    qsizetype replaceAll(QuestionQueue &queue, const QByteArray &release = {},
                         const std::atomic<bool> *cancelled = nullptr);
    void remove(qint64 id);
    void removeAll();

    // The statement of the published version the bank holds, as stored by replaceAll;
    // empty when the bank is not (or no longer) such a version.
    QByteArray readRelease();
    // Replaces the stored statement `held` with `renewed` (a later statement of the same
    // workbook); false, changing nothing, when the bank holds `held` no longer.
    bool renewRelease(const QByteArray &held, const QByteArray &renewed);
    qint64 count();
    // The answer counts of every question that has any, by id.
    QHash<qint64, AnswerCounts> readCounts();
    // One transaction: each answered question's shown count goes up by one, and its
    // correct count when answered rightly. Questions deleted meanwhile are passed over.
    void addAnswers(const QList<AnsweredQuestion> &answers);
    // Every count back to zero.
    void resetCounts();

    // identityHash() of every question, read without building whole records.
    QSet<size_t> identityHashes();
    // A stored picture (or its thumbnail) by its hash; empty when the bank has none such.
    QByteArray readPicture(const QByteArray &hash, bool thumb);
    // The hashes of every stored picture.
    QSet<QByteArray> pictureHashes();
    // The sizes in pixels of the stored pictures among `hashes`.
    QHash<QByteArray, QSize> pictureSizes(const QList<QByteArray> &hashes);
    QList<Question> select(qint64 limit, bool random);

    // The ids, ascending, of the questions that pass `filter`. A text of three characters
    // or more is looked up in the bank's search index (questions written in bulk and not
    // indexed yet are read one by one); a shorter one is looked for in every question.
    QList<qint64> search(const BankFilter &filter);
    // Questions written in bulk wait for the search index, which takes them a few hundred
    // at a time in transactions of their own (see DbWorker). True while some wait.
    bool searchBacklog() const { return m_searchBacklog || m_searchDamaged; }
    // Indexes up to `limit` of them; returns searchBacklog().
    bool indexSome(int limit);
    // Empties the search index and queues every question for it (a damaged index).
    void rebuildSearchIndex();

    // The run log kept in the same file.
    UsageLog &usage() { return *m_usage; }

    // The application id stamped into every bank file this program creates.
    static constexpr int applicationId = 0x517A4D6F; // "QzMo"

    class Statement;
    struct SearchContext;

private:
    QuestionDb(sqlite3 *db, const QString &path);
    void prepareSchema();
    // The search index, its waiting list and the triggers that keep both in step with
    // the questions: checked on every open, made (or made again) when missing.
    void prepareSearch();
    void registerFunctions();
    QList<qint64> searchOnce(const BankFilter &filter, bool useIndex);
    // Inside a write transaction of many questions: new ones wait for the index
    // (QuestionSearchMode 1) instead of being indexed row by row.
    void deferIndexing(bool defer);
    // Inside a write transaction about to delete every question: the index is emptied at
    // once rather than row by row.
    void clearSearchIndex();
    // Queues the questions with ids from..to for the index (a write without triggers).
    void queueForIndex(qint64 from, qint64 to);
    void exec(const char *sql);
    [[noreturn]] void fail(const QString &what) const;
    Statement &statement(int which);
    QList<Question> readRows(Statement &stmt, qint64 expected);
    void store(Question &question); // inside a transaction
    // All of them, inside a transaction: runs of new questions several to a statement.
    void storeAll(QList<Question> &questions);
    // A batch of a stream of new questions (an import, a replacement), inside a
    // transaction that defers indexing: stored without the index's triggers, their ids
    // queued for the index in one statement. The caller turns the triggers on again
    // (setSearchTriggers) when its write ends, however it ends.
    void storeStreamed(QList<Question> &batch);
    void setSearchTriggers(bool on);
    qint64 takeNewId();
    // Inside a transaction: the pictures that `questions` show, stored once each; then
    // every picture they show must be there (DbError otherwise).
    void storePictures(const QList<BankPicture> &pictures, const QList<Question> &questions);
    void requirePictures(const QList<Question> &questions, const QList<BankPicture> &given);
    QByteArray pictureOf(qint64 id);
    // Deletes the picture when no question shows it.
    void dropIfUnused(const QByteArray &hash);
    QHash<size_t, AnswerCounts> readCountsByIdentity();
    void noteIdTaken(qint64 id);
    void dropRelease(); // inside a write transaction

    // PRAGMA data_version: changes when another connection has committed.
    qint64 dataVersion();
    // Keeps the held index in step with a committed write of these questions.
    void noteSaved(const QList<Question> &questions);

    // The bank's ids and kinds as this connection last read or wrote them: a list of a
    // large bank is reloaded after every change without reading every record again.
    // Valid while no other connection has written.
    struct HeldIndex
    {
        bool valid = false;
        qint64 dataVersion = 0;
        QList<qint64> ids;
        QList<QuestionKind> kinds;
    };
    HeldIndex m_index;

    sqlite3 *m_db = nullptr;
    QString m_path;
    bool m_utf16 = false; // texts stored in UTF-16le, QString's own form
    bool m_searchIndex = false;   // this SQLite has FTS5 with the trigram tokenizer
    bool m_searchBacklog = false; // questions wait for the index
    bool m_searchDamaged = false; // a search found the index damaged: made again next
    int m_searchBatches = 0;      // batches indexed since the backlog was last empty
    bool m_searchTriggersOff = false; // during a streamed write (storeStreamed)
    SearchContext *m_searchContext = nullptr; // owned by the connection's functions
    // The next new id in the current write transaction, once looked up.
    std::optional<qint64> m_nextId;
    bool m_idsExhausted = false;
    std::unique_ptr<Statement> m_statements[30]; // one per statement of the .cpp
    std::unique_ptr<UsageLog> m_usage;
};
