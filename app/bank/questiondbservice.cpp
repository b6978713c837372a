/*
 * Lets code on other threads use the question bank without touching its SQLite connection. An
 * operation packs its arguments into a job for DbWorker, and the job works on the QuestionDb held
 * in the worker's slot. openFile() fills that slot and the other jobs reach the bank through
 * slot.require(), so init() or openFile() has to come first. Where several reads must agree with
 * each other, one job makes them inside readSnapshot(). Imports and replacements instead hand the
 * job a queue, which it drains while a producer fills it.
 */
#include "questiondbservice.h"

#include "dbworker.h"

#include <QDir>
#include <QSemaphore>
#include <QStandardPaths>

// Each operation is one job on the database thread; the coroutine resumes on the
// thread that awaited it. The futures are kept in locals before co_await (g++ 12
// miscompiles capturing lambdas inside co_await expressions), and let go of right
// after it, so that the caller holds the only reference to the lists it gets (no
// deep copy when it changes them).

QString QuestionDbService::databasePath(const QString &folder)
{
    // A given folder wins: "/srv/quiz" gives "/srv/quiz/default.sqlite". An empty one falls back
    // to the user's documents folder.
    QString dir = folder;
    if (dir.isEmpty())
        dir = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // QDir("") means the current directory, so without this check the bank would be created
    // wherever the program happened to start. The empty result is what init() turns into its
    // message.
    if (dir.isEmpty())
        return QString();
    return QDir(dir).filePath(QStringLiteral("default.sqlite"));
}

// An empty result means success; otherwise the text says why there is no bank. The parameters here
// and below are taken by value because a coroutine outlives the call: a reference could dangle
// once it is suspended.
QCoro::Task<QString> QuestionDbService::init(QString folder)
{
    const QString path = databasePath(folder);
    if (path.isEmpty())
        co_return QStringLiteral("找不到文档文件夹");
    auto opened = openFile(path);
    co_return co_await opened;
}

QCoro::Task<QString> QuestionDbService::openFile(QString filePath)
{
    // The test and the opening belong to one job, so a second call cannot slip in between and open
    // the bank twice. When a bank is open already, the call keeps it and reports success even if
    // filePath names another file; openedPath() tells which one is in use. If open() throws, the
    // slot stays empty and a later call can try again.
    auto future = DbWorker::run([filePath](DbWorker::Slot &slot) {
        if (!slot.db)
            slot.db = QuestionDb::open(filePath);
    });
    auto outcome = co_await future;
    future = {};
    co_return outcome.value ? QString() : outcome.error;
}

QString QuestionDbService::openedPath()
{
    // Waited for through a semaphore: waiting on the future of a job that has not started
    // runs it on the waiting thread, beside the database thread's job.
    QSemaphore done;
    QString path;
    // The job writes into this stack frame by reference, so the frame has to stay until the job is
    // through with it. That is why release() comes last, after path is set.
    DbWorker::run([&done, &path](DbWorker::Slot &slot) {
        path = slot.db ? slot.db->filePath() : QString();
        done.release();
    });
    // Not to be called from a job: the database thread would wait here for a release that only it
    // can bring about.
    done.acquire();
    return path;
}

void QuestionDbService::closeForTesting()
{
    DbWorker::shutdown();
}

QCoro::Task<QList<Question>> QuestionDbService::getAllQuestions() const
{
    auto future = DbWorker::run([](DbWorker::Slot &slot) { return slot.require().readAll(); });
    auto outcome = co_await future;
    future = {};
    co_return outcome.take();
}

// Running as one job is not enough to make the parts agree, since another process may commit
// between two reads; the snapshot keeps ids, records, counts and matches in one state of the bank.
QCoro::Task<BankView> QuestionDbService::getBankView(QList<qint64> ids, BankFilter filter) const
{
    auto future = DbWorker::run([ids = std::move(ids), filter = std::move(filter)](DbWorker::Slot &slot) {
        QuestionDb &db = slot.require();
        BankView view;
        db.readSnapshot([&] {
            db.readIndex(view.ids, view.kinds);
            view.questions = db.readByIds(ids);
            view.counts = db.readCounts();
            if (filter.active())
                view.matches = db.search(filter);
        });
        return view;
    });
    auto outcome = co_await future;
    future = {};
    co_return outcome.take();
}

// A search may combine the index with questions still waiting for it. The snapshot makes both
// parts see the same bank.
QCoro::Task<QList<qint64>> QuestionDbService::searchQuestions(BankFilter filter) const
{
    auto future = DbWorker::run([filter = std::move(filter)](DbWorker::Slot &slot) {
        QuestionDb &db = slot.require();
        QList<qint64> ids;
        db.readSnapshot([&] { ids = db.search(filter); });
        return ids;
    });
    auto outcome = co_await future;
    future = {};
    co_return outcome.take();
}

// The result can be shorter than the request: for 7, 3, 9 with 3 deleted it holds 7 and 9. Match
// records by id, not by position.
QCoro::Task<QList<Question>> QuestionDbService::getQuestionsByIds(QList<qint64> ids) const
{
    auto future = DbWorker::run([ids = std::move(ids)](DbWorker::Slot &slot) { return slot.require().readByIds(ids); });
    auto outcome = co_await future;
    future = {};
    co_return outcome.take();
}

QCoro::Task<QList<Question>> QuestionDbService::saveQuestions(QList<Question> questions,
                                                               QList<BankPicture> pictures) const
{
    // Without mutable the captured list would be const, and the move into save() would quietly
    // become a copy.
    auto future = DbWorker::run([questions = std::move(questions), pictures = std::move(pictures)](
                                    DbWorker::Slot &slot) mutable { return slot.require().save(std::move(questions), pictures); });
    auto outcome = co_await future;
    future = {};
    co_return outcome.take();
}

namespace {

// However a stream job ends, the producer learns that nothing more is taken.
template<class Store>
QCoro::Task<qsizetype> storeStream(std::shared_ptr<QuestionQueue> queue, Store store)
{
    // The job holds its own reference to the queue, which therefore lives until the job ends. The
    // database thread is busy for the whole stream, so other operations wait until the producer is
    // done.
    auto future = DbWorker::run([queue, store](DbWorker::Slot &slot) {
        // Set up before slot.require() is called, so the queue is stopped after a normal end,
        // after an exception from store, and also if require() throws before anything was taken.
        struct Stop
        {
            QuestionQueue &queue;
            ~Stop() { queue.stop(); }
        } stop{*queue};
        return store(slot.require(), *queue);
    });
    auto outcome = co_await future;
    future = {};
    co_return outcome.take();
}

} // namespace

QCoro::Task<qsizetype> QuestionDbService::saveQuestionStream(std::shared_ptr<QuestionQueue> queue) const
{
    return storeStream(std::move(queue), [](QuestionDb &db, QuestionQueue &q) { return db.save(q); });
}

QCoro::Task<qsizetype> QuestionDbService::replaceBankStream(std::shared_ptr<QuestionQueue> queue, QByteArray release,
                                                            std::shared_ptr<std::atomic<bool>> cancelled) const
{
    // The lambda keeps the shared pointer, so the raw flag handed to replaceAll() stays valid even
    // if the caller lets go of its copy. A null pointer means the replacement cannot be cancelled.
    return storeStream(std::move(queue), [release, cancelled](QuestionDb &db, QuestionQueue &q) {
        return db.replaceAll(q, release, cancelled.get());
    });
}

// Statement and count come from one snapshot; read apart, an old statement could be paired with
// the count of a bank that has just replaced it.
QCoro::Task<std::pair<QByteArray, qint64>> QuestionDbService::getBankRelease() const
{
    auto future = DbWorker::run([](DbWorker::Slot &slot) {
        QuestionDb &db = slot.require();
        std::pair<QByteArray, qint64> held;
        db.readSnapshot([&] {
            held.first = db.readRelease();
            held.second = db.count();
        });
        return held;
    });
    auto outcome = co_await future;
    future = {};
    co_return outcome.take();
}

// The caller passes the statement it read earlier. If the bank was changed since, the result is
// false and the renewed statement is not attached to questions it does not describe.
QCoro::Task<bool> QuestionDbService::renewBankRelease(QByteArray held, QByteArray renewed) const
{
    auto future = DbWorker::run([held, renewed](DbWorker::Slot &slot) {
        return slot.require().renewRelease(held, renewed);
    });
    auto outcome = co_await future;
    future = {};
    co_return outcome.take();
}

QCoro::Task<> QuestionDbService::deleteQuestion(qint64 id) const
{
    auto future = DbWorker::run([id](DbWorker::Slot &slot) { slot.require().remove(id); });
    auto outcome = co_await future;
    future = {};
    outcome.take();
}

QCoro::Task<> QuestionDbService::deleteAllQuestions() const
{
    auto future = DbWorker::run([](DbWorker::Slot &slot) { slot.require().removeAll(); });
    auto outcome = co_await future;
    future = {};
    outcome.take();
}

QCoro::Task<> QuestionDbService::recordAnswers(QList<AnsweredQuestion> answers) const
{
    auto future = DbWorker::run([answers = std::move(answers)](DbWorker::Slot &slot) {
        slot.require().addAnswers(answers);
    });
    auto outcome = co_await future;
    future = {};
    outcome.take();
}

QCoro::Task<> QuestionDbService::resetAnswerCounts() const
{
    auto future = DbWorker::run([](DbWorker::Slot &slot) { slot.require().resetCounts(); });
    auto outcome = co_await future;
    future = {};
    outcome.take();
}

// A question without counts has no entry, so a missing id is to be read as zero.
QCoro::Task<QHash<qint64, AnswerCounts>> QuestionDbService::getAnswerCounts() const
{
    auto future = DbWorker::run([](DbWorker::Slot &slot) { return slot.require().readCounts(); });
    auto outcome = co_await future;
    future = {};
    co_return outcome.take();
}

QCoro::Task<QSet<size_t>> QuestionDbService::identityHashes() const
{
    auto future = DbWorker::run([](DbWorker::Slot &slot) { return slot.require().identityHashes(); });
    auto outcome = co_await future;
    future = {};
    co_return outcome.take();
}

QCoro::Task<QSet<QByteArray>> QuestionDbService::pictureHashes() const
{
    auto future = DbWorker::run([](DbWorker::Slot &slot) { return slot.require().pictureHashes(); });
    auto outcome = co_await future;
    future = {};
    co_return outcome.take();
}

// Hashes the bank does not hold are left out of the result; look them up with that in mind.
QCoro::Task<QHash<QByteArray, QSize>> QuestionDbService::pictureSizes(QList<QByteArray> hashes) const
{
    auto future = DbWorker::run([hashes = std::move(hashes)](DbWorker::Slot &slot) {
        return slot.require().pictureSizes(hashes);
    });
    auto outcome = co_await future;
    future = {};
    co_return outcome.take();
}

QCoro::Task<QByteArray> QuestionDbService::getPicture(QByteArray hash, bool thumb) const
{
    auto future = DbWorker::run([hash, thumb](DbWorker::Slot &slot) { return slot.require().readPicture(hash, thumb); });
    auto outcome = co_await future;
    future = {};
    co_return outcome.take();
}

QByteArray QuestionDbService::readPictureNow(const QByteArray &hash, bool thumb)
{
    auto future = DbWorker::run([hash, thumb](DbWorker::Slot &slot) { return slot.require().readPicture(hash, thumb); });
    future.waitForFinished();
    // A failed read also ends as an empty array here, its error dropped, so the caller cannot tell
    // it from a missing picture.
    return future.result().value.value_or(QByteArray());
}

QCoro::Task<qint64> QuestionDbService::countQuestions() const
{
    auto future = DbWorker::run([](DbWorker::Slot &slot) { return slot.require().count(); });
    auto outcome = co_await future;
    future = {};
    co_return outcome.take();
}

QCoro::Task<QList<Question>> QuestionDbService::selectQuestions(qint64 limit, bool random) const
{
    auto future = DbWorker::run([limit, random](DbWorker::Slot &slot) { return slot.require().select(limit, random); });
    auto outcome = co_await future;
    future = {};
    co_return outcome.take();
}

// The run log shares the bank's connection, so its operations go through the same thread and need
// an open bank too.
QCoro::Task<> QuestionDbService::recordRuns(QList<UsageRun> runs) const
{
    auto future = DbWorker::run([runs = std::move(runs)](DbWorker::Slot &slot) { slot.require().usage().record(runs); });
    auto outcome = co_await future;
    future = {};
    outcome.take();
}

QCoro::Task<UsageHistory> QuestionDbService::getUsageHistory(qint64 first, qint64 last) const
{
    auto future = DbWorker::run(
        [first, last](DbWorker::Slot &slot) { return UsageHistory(slot.require().usage().days(first, last)); });
    auto outcome = co_await future;
    future = {};
    co_return outcome.take();
}

QCoro::Task<QList<DailyUsage>> QuestionDbService::getDailyUsage(QDate first, QDate last) const
{
    auto future =
        DbWorker::run([first, last](DbWorker::Slot &slot) { return slot.require().usage().daily(first, last); });
    auto outcome = co_await future;
    future = {};
    co_return outcome.take();
}

QCoro::Task<> QuestionDbService::resetUsage() const
{
    auto future = DbWorker::run([](DbWorker::Slot &slot) { slot.require().usage().reset(); });
    auto outcome = co_await future;
    future = {};
    outcome.take();
}

// Opening a bank succeeds even when its run log has trouble, so an empty result from init() says
// nothing about the log; it has to be asked here.
QCoro::Task<QString> QuestionDbService::usageProblem() const
{
    auto future = DbWorker::run([](DbWorker::Slot &slot) { return slot.require().usage().problem(); });
    auto outcome = co_await future;
    future = {};
    co_return outcome.take();
}
