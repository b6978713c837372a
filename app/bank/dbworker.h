#pragma once

#include "questiondb.h"
#include "dberror.h"

#include <QCoro/QCoroFuture>
#include <QFuture>
#include <QtConcurrent/QtConcurrentRun>
#include <exception>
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

    template<typename Job> static auto run(Job job)
    {
        using Raw = std::invoke_result_t<Job &, Slot &>;
        using Value = std::conditional_t<std::is_void_v<Raw>, std::monostate, Raw>;
        return QtConcurrent::run(pool(), [job = std::move(job)]() mutable -> DbOutcome<Value> {
            try {
                if constexpr (std::is_void_v<Raw>) {
                    job(slot());
                    return {std::monostate{}, {}};
                } else {
                    return {job(slot()), {}};
                }
            } catch (const std::exception &e) {
                return {std::nullopt, QString::fromUtf8(e.what())};
            }
        });
    }

    // Finishes the started jobs and closes the connection (process end and tests).
    static void shutdown();

private:
    static QThreadPool *pool();
    static Slot &slot();
};
