#pragma once

#include <functional>

struct sqlite3;

// A large import writes tens of megabytes twice: into the write-ahead log while its
// transaction runs (SQLite spills what does not fit its cache), and from there into the
// database file when the commit checkpoints. Each time the disk sees them only at the
// sync that follows, all at once. This starts the write-back earlier - the log's after
// each stretch of the transaction, the database file's while the commit copies into
// it - so that those syncs wait only for the last of it. It only starts writes early:
// what is written, and when it is durable, stays SQLite's. Does nothing where the
// system has no way to start write-back (outside Linux).
class EarlyWriteBack
{
public:
    explicit EarlyWriteBack(sqlite3 *db);
    ~EarlyWriteBack();
    EarlyWriteBack(const EarlyWriteBack &) = delete;
    EarlyWriteBack &operator=(const EarlyWriteBack &) = delete;

    // Starts writing back what the log holds so far.
    void startLog();
    // Runs the commit while the database file's new pages are written back as they come.
    void commit(const std::function<void()> &commit);

private:
    int m_log = -1;
    int m_database = -1;
};
