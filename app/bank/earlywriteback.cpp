/*
 * Asks Linux to begin writing a SQLite database and its write-ahead log to disk before SQLite
 * syncs them. The constructor opens its own descriptor for each file; startLog() acts on the log,
 * and commit() runs the caller's function while a helper thread acts on the database file. Without
 * a database descriptor, commit() just calls the function.
 */
#include "earlywriteback.h"

#include <QtGlobal>
#include <sqlite3.h>

#ifdef Q_OS_LINUX
#include <chrono>
#include <condition_variable>
#include <fcntl.h>
#include <mutex>
#include <thread>
#include <unistd.h>
#endif

namespace {

#ifdef Q_OS_LINUX
int openForWriteBack(const char *path)
{
    return path && *path ? ::open(path, O_RDONLY | O_CLOEXEC) : -1;
}

void startWriteBack(int fd)
{
    // Offset 0 with length 0 covers the file up to its end. This flag alone does not wait for the
    // writes to finish.
    if (fd >= 0)
        ::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
}
#endif

} // namespace

EarlyWriteBack::EarlyWriteBack(sqlite3 *db)
{
#ifdef Q_OS_LINUX
    const char *file = sqlite3_db_filename(db, "main");
    if (file && *file) {
        m_database = openForWriteBack(file);
        m_log = openForWriteBack(sqlite3_filename_wal(file));
    }
#else
    Q_UNUSED(db);
#endif
}

EarlyWriteBack::~EarlyWriteBack()
{
#ifdef Q_OS_LINUX
    for (const int fd : {m_log, m_database}) {
        if (fd >= 0)
            ::close(fd);
    }
#endif
}

void EarlyWriteBack::startLog()
{
#ifdef Q_OS_LINUX
    startWriteBack(m_log);
#endif
}

void EarlyWriteBack::commit(const std::function<void()> &commit)
{
#ifdef Q_OS_LINUX
    if (m_database >= 0) {
        // The checkpoint runs inside the commit: a helper starts the write-back of the
        // pages it has copied every millisecond until the commit returns.
        std::mutex mutex;
        std::condition_variable changed;
        bool done = false;
        std::thread helper([&] {
            std::unique_lock lock(mutex);
            while (!changed.wait_for(lock, std::chrono::milliseconds(1), [&] { return done; }))
                startWriteBack(m_database);
        });
        // Declared last, so destroyed first: the helper is joined while the mutex and the flag
        // still exist, also when commit() throws. A std::thread destroyed while joinable would end
        // the program.
        struct Stop
        {
            std::mutex &mutex;
            std::condition_variable &changed;
            bool &done;
            std::thread &helper;
            ~Stop()
            {
                {
                    const std::lock_guard lock(mutex);
                    done = true;
                }
                changed.notify_one();
                helper.join();
            }
        } stop{mutex, changed, done, helper};
        startWriteBack(m_log);
        commit();
        return;
    }
#endif
    commit();
}
