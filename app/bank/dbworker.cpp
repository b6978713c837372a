#include "dbworker.h"

#include <QCoreApplication>
#include <QDebug>
#include <QMutex>
#include <QThreadPool>

namespace {
QMutex g_poolMutex;
QThreadPool *g_pool = nullptr;
DbWorker::Slot g_slot;
bool g_indexQueued = false; // under g_poolMutex
bool g_indexing = true;     // under g_poolMutex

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

void DbWorker::continueIndexing()
{
    if (!g_slot.db || !g_slot.db->searchBacklog())
        return;
    QMutexLocker lock(&g_poolMutex);
    if (!g_pool || g_indexQueued || !g_indexing)
        return; // shutting down, queued already, or not this process's work
    g_indexQueued = true;
    g_pool->start([] {
        {
            QMutexLocker lock(&g_poolMutex);
            g_indexQueued = false;
            if (!g_pool)
                return; // shutting down: the next start of the program goes on with it
        }
        if (!g_slot.db)
            return;
        try {
            g_slot.db->indexSome(indexBatch);
        } catch (const std::exception &e) {
            // Another process holding the file, a full disk: tried again after the next job.
            qWarning("search index: %s", e.what());
            return;
        }
        continueIndexing();
    });
}

void DbWorker::setIndexing(bool on)
{
    QMutexLocker lock(&g_poolMutex);
    g_indexing = on;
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
