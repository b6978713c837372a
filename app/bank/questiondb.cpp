#include "questiondb.h"

#include "questiondbservice.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSet>
#include <algorithm>
#include <cstring>
#include <limits>
#include <sqlite3.h>

namespace {

// The stored layout: one table, the id as its integer key, nine text columns in
// alphabetical order. New ids are assigned here (one above the largest present), not
// by SQLite, which picks a random free id once the largest possible one is taken.
constexpr const char *createTableSql = "CREATE TABLE IF NOT EXISTS Question ("
                                       " id INTEGER PRIMARY KEY,"
                                       " content TEXT, correctAnswer TEXT, explanation TEXT,"
                                       " optionA TEXT, optionB TEXT, optionC TEXT, optionD TEXT,"
                                       " seqNumber TEXT, type TEXT)";

const QStringList textColumns = {
    QStringLiteral("content"), QStringLiteral("correctAnswer"), QStringLiteral("explanation"),
    QStringLiteral("optionA"), QStringLiteral("optionB"),       QStringLiteral("optionC"),
    QStringLiteral("optionD"), QStringLiteral("seqNumber"),     QStringLiteral("type")};

#define QUESTION_COLUMNS "content, correctAnswer, explanation, optionA, optionB, optionC, optionD, seqNumber, type"

enum StatementId {
    InsertNew,
    Replace,
    SelectAll,
    SelectById,
    SelectIds,
    SelectFirst,
    MaxId,
    Count,
    DeleteOne,
    StatementCount
};

constexpr const char *statementSql[StatementCount] = {
    "INSERT INTO Question (" QUESTION_COLUMNS ", id) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10)",
    "INSERT OR REPLACE INTO Question (" QUESTION_COLUMNS ", id) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10)",
    "SELECT id, " QUESTION_COLUMNS " FROM Question ORDER BY id",
    "SELECT id, " QUESTION_COLUMNS " FROM Question WHERE id = ?1",
    "SELECT id FROM Question ORDER BY id",
    "SELECT id, " QUESTION_COLUMNS " FROM Question ORDER BY id LIMIT ?1",
    "SELECT max(id) FROM Question",
    "SELECT count(*) FROM Question",
    "DELETE FROM Question WHERE id = ?1",
};

QByteArray nativePath(const QString &path)
{
#ifdef Q_OS_WIN
    return path.toUtf8(); // SQLite takes UTF-8 file names on Windows
#else
    return QFile::encodeName(path);
#endif
}

// A required text column: NULL (or a missing value) reads as the empty text. A bank
// this program created keeps its texts in UTF-16, the form QString holds: they are
// copied as stored bytes (which need not be aligned) rather than converted.
QString requiredText(sqlite3_stmt *stmt, int column, bool utf16)
{
    if (!utf16) {
        const auto *text = static_cast<const QChar *>(sqlite3_column_text16(stmt, column));
        return text ? QString(text, sqlite3_column_bytes16(stmt, column) / 2) : QStringLiteral("");
    }
    const void *bytes = sqlite3_column_blob(stmt, column);
    const int size = sqlite3_column_bytes(stmt, column);
    if (!bytes || size < 2)
        return QStringLiteral("");
    QString text(size / 2, Qt::Uninitialized);
    std::memcpy(text.data(), bytes, size_t(size / 2) * 2);
    return text;
}

std::optional<QString> optionalText(sqlite3_stmt *stmt, int column, bool utf16)
{
    if (sqlite3_column_type(stmt, column) == SQLITE_NULL)
        return std::nullopt;
    return requiredText(stmt, column, utf16);
}

Question readQuestion(sqlite3_stmt *stmt, bool utf16)
{
    Question q;
    q.id = sqlite3_column_int64(stmt, 0);
    q.content = requiredText(stmt, 1, utf16);
    q.correctAnswer = requiredText(stmt, 2, utf16);
    q.explanation = optionalText(stmt, 3, utf16);
    q.optionA = requiredText(stmt, 4, utf16);
    q.optionB = requiredText(stmt, 5, utf16);
    q.optionC = optionalText(stmt, 6, utf16);
    q.optionD = optionalText(stmt, 7, utf16);
    q.seqNumber = requiredText(stmt, 8, utf16);
    q.type = requiredText(stmt, 9, utf16);
    return q;
}

// Resets a cached statement when the scope that used it ends, however it ends.
// Its parameters stay bound: every user binds all of them.
struct ResetOnExit
{
    sqlite3_stmt *stmt;
    ~ResetOnExit() { sqlite3_reset(stmt); }
};

} // namespace

class QuestionDb::Statement
{
public:
    explicit Statement(sqlite3_stmt *stmt)
        : m_stmt(stmt)
    {
    }
    ~Statement() { sqlite3_finalize(m_stmt); }
    sqlite3_stmt *get() const { return m_stmt; }

private:
    sqlite3_stmt *m_stmt;
};

namespace {

// BEGIN on construction, ROLLBACK on destruction unless committed.
class Transaction
{
public:
    Transaction(sqlite3 *db, const char *begin, const std::function<void(const QString &)> &fail)
        : m_db(db)
        , m_fail(fail)
    {
        if (sqlite3_exec(m_db, begin, nullptr, nullptr, nullptr) != SQLITE_OK)
            m_fail(QStringLiteral("无法开始事务"));
        m_open = true;
    }
    ~Transaction()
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

} // namespace

QuestionDb::QuestionDb(sqlite3 *db, const QString &path)
    : m_db(db)
    , m_path(path)
{
}

QuestionDb::~QuestionDb()
{
    for (auto &statement : m_statements)
        statement.reset();
    sqlite3_close_v2(m_db);
}

std::unique_ptr<QuestionDb> QuestionDb::open(const QString &filePath)
{
    const QFileInfo info(filePath);
    if (info.exists() && !info.isFile())
        throw DbError(QStringLiteral("题库路径不是文件: %1").arg(filePath).toStdString());
    if (!QDir().mkpath(info.absolutePath()))
        throw DbError(QStringLiteral("无法创建文件夹: %1").arg(info.absolutePath()).toStdString());

    sqlite3 *handle = nullptr;
    const int rc = sqlite3_open_v2(nativePath(filePath).constData(), &handle,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    std::unique_ptr<QuestionDb> db(new QuestionDb(handle, filePath));
    if (rc != SQLITE_OK || !handle)
        db->fail(QStringLiteral("无法打开题库 %1").arg(filePath));
    if (sqlite3_db_readonly(handle, "main") != 0)
        throw DbError(QStringLiteral("题库文件只读: %1").arg(filePath).toStdString());
    sqlite3_extended_result_codes(handle, 1);
    sqlite3_busy_timeout(handle, 5000); // another process (the command-line tool) may be writing
    db->prepareSchema();
    return db;
}

void QuestionDb::prepareSchema()
{
    // Only reads until the file is known to be ours: a file that is not SQLite fails
    // the first read (SQLITE_NOTADB) and someone else's database is refused, both
    // without a byte written.
    int appId = 0;
    int foreignTables = 0;
    QSet<QString> columns;
    bool idIsKey = false;
    {
        Transaction read(m_db, "BEGIN", [this](const QString &what) { fail(what); });
        sqlite3_stmt *stmt = nullptr;
        auto query = [&](const char *sql) {
            sqlite3_finalize(stmt);
            stmt = nullptr;
            if (sqlite3_prepare_v2(m_db, sql, -1, &stmt, nullptr) != SQLITE_OK) {
                fail(QStringLiteral("无法读取题库 %1").arg(m_path));
            }
        };
        auto step = [&]() {
            const int rc = sqlite3_step(stmt);
            if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
                const QString message = QString::fromUtf8(sqlite3_errmsg(m_db));
                sqlite3_finalize(stmt);
                stmt = nullptr;
                throw DbError(QStringLiteral("无法读取题库 %1: %2").arg(m_path, message).toStdString());
            }
            return rc == SQLITE_ROW;
        };
        query("PRAGMA application_id");
        if (step())
            appId = sqlite3_column_int(stmt, 0);
        query("SELECT count(*) FROM sqlite_schema WHERE type = 'table' AND name NOT LIKE 'sqlite_%'"
              " AND name <> 'Question'");
        if (step())
            foreignTables = sqlite3_column_int(stmt, 0);
        query("SELECT name, pk FROM pragma_table_info('Question')");
        while (step()) {
            const QString name = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0)));
            columns.insert(name);
            if (name == QLatin1String("id") && sqlite3_column_int(stmt, 1) == 1)
                idIsKey = true;
        }
        sqlite3_finalize(stmt);
        read.commit();
    }

    const bool hasTable = !columns.isEmpty();
    bool layoutMatches = idIsKey;
    for (const QString &column : textColumns)
        layoutMatches = layoutMatches && columns.contains(column);
    if (appId != 0 && appId != applicationId)
        throw DbError(QStringLiteral("不是本程序的题库文件: %1").arg(m_path).toStdString());
    if (hasTable && !layoutMatches)
        throw DbError(QStringLiteral("题库文件的表结构不符: %1").arg(m_path).toStdString());
    if (!hasTable && appId == 0 && foreignTables > 0)
        throw DbError(QStringLiteral("不是本程序的题库文件: %1").arg(m_path).toStdString());

    // Only takes effect on a new file, before anything is written: the texts are
    // Chinese, two bytes in UTF-16 against three in UTF-8, and UTF-16 is what QString
    // holds, so they are copied rather than converted on their way in and out.
    // Pages of 16 KiB hold a dozen questions each: a large import writes and a quiz
    // reads fewer of them.
    if (!hasTable) {
        exec("PRAGMA encoding = 'UTF-16le'");
        exec("PRAGMA page_size = 16384");
    }

    // WAL lets the command-line tool read and write beside a running kiosk. Where the
    // file system cannot do WAL, SQLite keeps its rollback journal: still transactional.
    sqlite3_exec(m_db, "PRAGMA journal_mode = WAL", nullptr, nullptr, nullptr);
    exec("PRAGMA synchronous = FULL"); // a kiosk may lose power: keep every commit
    // Reads map the file instead of copying its pages; the quiz reads the whole bank.
    sqlite3_exec(m_db, "PRAGMA mmap_size = 268435456", nullptr, nullptr, nullptr);

    if (!hasTable || appId == 0) {
        Transaction create(m_db, "BEGIN IMMEDIATE", [this](const QString &what) { fail(what); });
        exec(createTableSql);
        exec(QByteArray("PRAGMA application_id = " + QByteArray::number(applicationId)).constData());
        create.commit();
    }
    sqlite3_stmt *encoding = nullptr;
    if (sqlite3_prepare_v2(m_db, "PRAGMA encoding", -1, &encoding, nullptr) == SQLITE_OK &&
        sqlite3_step(encoding) == SQLITE_ROW)
        m_utf16 = qstrcmp(reinterpret_cast<const char *>(sqlite3_column_text(encoding, 0)), "UTF-16le") == 0 &&
                  QSysInfo::ByteOrder == QSysInfo::LittleEndian;
    sqlite3_finalize(encoding);
}

void QuestionDb::exec(const char *sql)
{
    if (sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
        fail(QStringLiteral("题库操作失败"));
}

void QuestionDb::fail(const QString &what) const
{
    const QString detail = m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QStringLiteral("out of memory");
    throw DbError((what + QStringLiteral(": ") + detail).toStdString());
}

QuestionDb::Statement &QuestionDb::statement(int which)
{
    static_assert(StatementCount <= std::extent_v<decltype(m_statements)>);
    std::unique_ptr<Statement> &slot = m_statements[which];
    if (!slot) {
        sqlite3_stmt *stmt = nullptr;
        if (sqlite3_prepare_v3(m_db, statementSql[which], -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr) != SQLITE_OK)
            fail(QStringLiteral("题库操作失败"));
        slot = std::make_unique<Statement>(stmt);
    }
    return *slot;
}

QList<Question> QuestionDb::readRows(Statement &statement, qint64 expected)
{
    sqlite3_stmt *stmt = statement.get();
    ResetOnExit reset{stmt};
    QList<Question> questions;
    questions.reserve(expected);
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW)
        questions.append(readQuestion(stmt, m_utf16));
    if (rc != SQLITE_DONE)
        fail(QStringLiteral("无法读取题目"));
    return questions;
}

QList<Question> QuestionDb::readAll()
{
    return readRows(statement(SelectAll), count());
}

qint64 QuestionDb::takeNewId()
{
    if (!m_nextId) {
        sqlite3_stmt *stmt = statement(MaxId).get();
        ResetOnExit reset{stmt};
        if (sqlite3_step(stmt) != SQLITE_ROW)
            fail(QStringLiteral("无法读取题目编号"));
        const bool empty = sqlite3_column_type(stmt, 0) == SQLITE_NULL;
        const qint64 largest = sqlite3_column_int64(stmt, 0);
        m_nextId = empty ? 1 : largest == std::numeric_limits<qint64>::max() ? std::optional<qint64>() : largest + 1;
        m_idsExhausted = !m_nextId;
    }
    if (m_idsExhausted)
        throw DbError("无法保存题目: 题目编号已用尽");
    const qint64 id = *m_nextId;
    noteIdTaken(id);
    return id;
}

void QuestionDb::noteIdTaken(qint64 id)
{
    if (!m_nextId || id < *m_nextId)
        return;
    if (id == std::numeric_limits<qint64>::max())
        m_idsExhausted = true;
    else
        m_nextId = id + 1;
}

void QuestionDb::store(Question &q)
{
    const bool isNew = q.id == Question::autoIncrement;
    const qint64 id = isNew ? takeNewId() : q.id;
    sqlite3_stmt *stmt = statement(isNew ? InsertNew : Replace).get();
    ResetOnExit reset{stmt};
    // Column order of the statements: content, correctAnswer, explanation, optionA,
    // optionB, optionC, optionD, seqNumber, type. The six required texts are always
    // written as text; an absent explanation or option C/D as NULL.
    const std::optional<QString> *optional[9] = {nullptr,    nullptr,    &q.explanation, nullptr, nullptr,
                                                 &q.optionC, &q.optionD, nullptr,        nullptr};
    const QString *required[9] = {&q.content, &q.correctAnswer, nullptr,      &q.optionA, &q.optionB,
                                  nullptr,    nullptr,          &q.seqNumber, &q.type};
    for (int i = 0; i < 9; ++i) {
        const QString *text = required[i] ? required[i] : (optional[i]->has_value() ? &**optional[i] : nullptr);
        if (!text) {
            sqlite3_bind_null(stmt, i + 1);
            continue;
        }
        // utf16() is never null: an empty text is stored as text, not NULL.
        sqlite3_bind_text16(stmt, i + 1, text->utf16(), int(text->size() * 2), SQLITE_STATIC);
    }
    sqlite3_bind_int64(stmt, 10, id);
    if (sqlite3_step(stmt) != SQLITE_DONE)
        fail(QStringLiteral("无法保存题目"));
    if (!isNew)
        noteIdTaken(id);
    q.id = id;
}

QList<Question> QuestionDb::save(QList<Question> questions)
{
    Transaction tx(m_db, "BEGIN IMMEDIATE", [this](const QString &what) { fail(what); });
    m_nextId.reset(); // learnt afresh in each transaction: another process may write between
    for (Question &q : questions)
        store(q);
    tx.commit();
    return questions;
}

qsizetype QuestionDb::save(QuestionQueue &queue)
{
    std::optional<Transaction> tx; // begun with the first batch: a producer with none writes nothing
    qsizetype stored = 0;
    for (QList<Question> batch = queue.next(); !batch.isEmpty(); batch = queue.next()) {
        if (!tx) {
            tx.emplace(m_db, "BEGIN IMMEDIATE", [this](const QString &what) { fail(what); });
            m_nextId.reset();
        }
        for (Question &q : batch)
            store(q);
        stored += batch.size();
    }
    if (tx)
        tx->commit();
    return stored;
}

void QuestionDb::remove(qint64 id)
{
    Transaction tx(m_db, "BEGIN IMMEDIATE", [this](const QString &what) { fail(what); });
    sqlite3_stmt *stmt = statement(DeleteOne).get();
    ResetOnExit reset{stmt};
    sqlite3_bind_int64(stmt, 1, id);
    if (sqlite3_step(stmt) != SQLITE_DONE)
        fail(QStringLiteral("无法删除题目"));
    tx.commit();
}

void QuestionDb::removeAll()
{
    Transaction tx(m_db, "BEGIN IMMEDIATE", [this](const QString &what) { fail(what); });
    exec("DELETE FROM Question");
    tx.commit();
}

qint64 QuestionDb::count()
{
    sqlite3_stmt *stmt = statement(Count).get();
    ResetOnExit reset{stmt};
    if (sqlite3_step(stmt) != SQLITE_ROW)
        fail(QStringLiteral("无法读取题目数量"));
    return sqlite3_column_int64(stmt, 0);
}

QList<Question> QuestionDb::readByIds(const QList<qint64> &ids)
{
    sqlite3_stmt *stmt = statement(SelectById).get();
    QList<Question> questions;
    questions.reserve(ids.size());
    for (qint64 id : ids) {
        ResetOnExit reset{stmt};
        sqlite3_bind_int64(stmt, 1, id);
        const int rc = sqlite3_step(stmt);
        if (rc == SQLITE_ROW)
            questions.append(readQuestion(stmt, m_utf16));
        else if (rc != SQLITE_DONE)
            fail(QStringLiteral("无法读取题目"));
    }
    return questions;
}

QList<Question> QuestionDb::select(qint64 limit, bool random)
{
    // One read transaction: the count, the ids and the rows come from the same state
    // even when another process writes meanwhile.
    Transaction snapshot(m_db, "BEGIN", [this](const QString &what) { fail(what); });
    const qint64 total = count();
    QList<Question> chosen;
    if (limit <= 0 || limit >= total) {
        chosen = readAll();
        if (random) {
            auto *rng = QRandomGenerator::global();
            for (qsizetype i = chosen.size() - 1; i > 0; --i)
                chosen.swapItemsAt(i, qsizetype(rng->bounded(quint64(i) + 1)));
        }
    } else if (!random) {
        Statement &first = statement(SelectFirst);
        sqlite3_bind_int64(first.get(), 1, limit);
        chosen = readRows(first, limit);
    } else {
        QList<qint64> ids;
        {
            sqlite3_stmt *stmt = statement(SelectIds).get();
            ResetOnExit reset{stmt};
            ids.reserve(total);
            int rc;
            while ((rc = sqlite3_step(stmt)) == SQLITE_ROW)
                ids.append(sqlite3_column_int64(stmt, 0));
            if (rc != SQLITE_DONE)
                fail(QStringLiteral("无法读取题目"));
        }
        // A partial Fisher-Yates shuffle: the first `limit` places hold a uniformly
        // chosen subset in uniformly random order.
        auto *rng = QRandomGenerator::global();
        const qsizetype n = ids.size();
        const qsizetype take = std::min<qsizetype>(limit, n);
        for (qsizetype i = 0; i < take; ++i)
            ids.swapItemsAt(i, i + qsizetype(rng->bounded(quint64(n - i))));
        ids.resize(take);
        chosen = readByIds(ids);
    }
    snapshot.commit();
    return chosen;
}
