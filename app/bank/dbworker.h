#pragma once

#include "questiondb.h"
#include "dberror.h"

#include <QCoro/QCoroFuture>
#include <QFuture>
#include <QPromise>
#include <QtConcurrent/QtConcurrentRun>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <variant>

class QThreadPool;

// What a job on the database thread hands back to the awaiting thread: its value, or
// the text of its failure. Exceptions never cross threads.
template<typename T> struct DbOutcome
{
    std::optional<T> value;
    QString error;

    // The value, or DbError on the calling thread.
    T take()
    {
        if (!value)
            throw DbError(error.toStdString());
        return std::move(*value);
    }
};

// The process's one database thread and the one connection it owns. Jobs run one at a
// time in the order they were started, so writes are serialised and every read sees
// the writes started before it.
class DbWorker
{
public:
    // The connection, touched on the database thread only.
    struct Slot
    {
        std::unique_ptr<QuestionDb> db;
        QuestionDb &require();
    };

    // The future is a promise's rather than the pool task's: Qt runs a pool task that has
    // not started on the thread that waits for it (waitForFinished(), result()), and the
    // connection must never be used from two threads at once.
    template<typename Job> static auto run(Job job)
    {
        using Raw = std::invoke_result_t<Job &, Slot &>;
        using Value = std::conditional_t<std::is_void_v<Raw>, std::monostate, Raw>;
        auto promise = std::make_shared<QPromise<DbOutcome<Value>>>();
        QFuture<DbOutcome<Value>> future = promise->future();
        promise->start();
        auto task = std::make_shared<Job>(std::move(job));
        start([promise, task] {
            DbOutcome<Value> outcome;
            try {
                if constexpr (std::is_void_v<Raw>) {
                    (*task)(slot());
                    outcome.value.emplace();
                } else {
                    outcome.value.emplace((*task)(slot()));
                }
            } catch (const std::exception &e) {
                outcome.error = QString::fromUtf8(e.what());
            }
            promise->addResult(std::move(outcome));
            promise->finish();
            continueIndexing();
        });
        return future;
    }

    // Finishes the started jobs and closes the connection (process end and tests).
    static void shutdown();

    // Questions written in bulk wait for the search index (QuestionDb::indexSome): it
    // takes them this many at a time, a job of its own each, between the other jobs.
    static constexpr int indexBatch = 500;
    // Off: the questions waiting for the index are left for the next process that opens
    // the bank with it on (a short-lived tool leaves them to the program).
    static void setIndexing(bool on);

private:
    // On the database thread: queues the next batch for the search index, if any waits.
    static void continueIndexing();
    static void start(std::function<void()> task);
    static QThreadPool *pool();
    static Slot &slot();
};
