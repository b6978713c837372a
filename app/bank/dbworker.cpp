#include "dbworker.h"

#include <QCoreApplication>
#include <QMutex>
#include <QThreadPool>

namespace {
QMutex g_poolMutex;
QThreadPool *g_pool = nullptr;
DbWorker::Slot g_slot;

void closeAtExit()
{
    DbWorker::shutdown();
}
} // namespace

QuestionDb &DbWorker::Slot::require()
{
    if (!db)
        throw DbError("题库数据库未打开");
    return *db;
}

QThreadPool *DbWorker::pool()
{
    QMutexLocker lock(&g_poolMutex);
    if (!g_pool) {
        // One thread that never expires: the connection lives on it for the process.
        g_pool = new QThreadPool;
        g_pool->setMaxThreadCount(1);
        g_pool->setExpiryTimeout(-1);
        if (QCoreApplication::instance())
            qAddPostRoutine(closeAtExit);
    }
    return g_pool;
}

void DbWorker::start(std::function<void()> task)
{
    pool()->start(std::move(task));
}

DbWorker::Slot &DbWorker::slot()
{
    return g_slot;
}

void DbWorker::shutdown()
{
    QThreadPool *pool;
    {
        QMutexLocker lock(&g_poolMutex);
        pool = g_pool;
        g_pool = nullptr;
    }
    if (!pool)
        return;
    // Runs after every job already started, on the connection's own thread (the pool runs
    // them in order; waiting for the pool, unlike for a task's future, runs nothing here).
    pool->start([] { g_slot.db.reset(); });
    pool->waitForDone();
    delete pool;
    if (QCoreApplication::instance())
        qRemovePostRoutine(closeAtExit);
}
