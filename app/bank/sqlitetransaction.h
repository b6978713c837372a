#pragma once

#include <QString>
#include <functional>
#include <sqlite3.h>

// A transaction on a SQLite connection: BEGIN on construction, ROLLBACK on
// destruction unless committed. `fail` reports an error and does not return.
class SqliteTransaction
{
public:
    SqliteTransaction(sqlite3 *db, const char *begin, const std::function<void(const QString &)> &fail)
        : m_db(db)
        , m_fail(fail)
    {
        if (sqlite3_exec(m_db, begin, nullptr, nullptr, nullptr) != SQLITE_OK)
            m_fail(QStringLiteral("无法开始事务"));
        m_open = true;
    }
    ~SqliteTransaction()
    {
        if (m_open)
            sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    void commit()
    {
        if (sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
            m_fail(QStringLiteral("无法提交事务"));
        m_open = false;
    }

private:
    sqlite3 *m_db;
    std::function<void(const QString &)> m_fail;
    bool m_open = false;
};
