// Searching the bank: the trigram index over the questions' texts, kept in step with
// them by triggers in the same transactions that write them, and the filters of the bank
// tab.

#include "answer.h"
#include "dberror.h"
#include "questiondb.h"
#include "sqlitetransaction.h"

#include <QLoggingCategory>
#include <QStringMatcher>
#include <cstring>
#include <sqlite3.h>

// Warnings only by default: the command-line tool's standard error is read by scripts.
Q_LOGGING_CATEGORY(lcBankSearch, "quizmoor.bank.search", QtWarningMsg)

// What the two SQL functions read: the text searched for, and the form of the stored
// texts.
struct QuestionDb::SearchContext
{
    QStringMatcher matcher;
    bool utf16 = false;
};

namespace {

using SearchContext = QuestionDb::SearchContext;

// External content: the index holds the trigrams only (no copy of the texts, no
// positions); a text longer than three characters is checked against the questions
// themselves, which also makes the index's answer exact.
constexpr const char *createSearchSql =
    "CREATE VIRTUAL TABLE IF NOT EXISTS QuestionSearch USING fts5("
    "content, optionA, optionB, optionC, optionD, explanation,"
    " content='Question', content_rowid='id', tokenize='trigram', detail='none', columnsize=0)";
// The questions written in bulk that the index has not taken yet.
constexpr const char *createBacklogSql = "CREATE TABLE IF NOT EXISTS QuestionSearchBacklog (id INTEGER PRIMARY KEY)";
// 0: a question written is indexed by its trigger; 1: it waits in the backlog (a write
// of many); 2: every question is being deleted and the index was emptied already. Only
// ever other than 0 inside a transaction.
constexpr const char *createModeSql = "CREATE TABLE IF NOT EXISTS QuestionSearchMode ("
                                      " id INTEGER PRIMARY KEY CHECK (id = 1), mode INTEGER NOT NULL)";

#define SEARCH_COLUMNS "content, optionA, optionB, optionC, optionD, explanation"
#define SEARCH_MODE "coalesce((SELECT mode FROM QuestionSearchMode WHERE id = 1), 0)"
// What leaves the index with a question: its old texts, exactly as they were indexed;
// nothing for one that still waits in the backlog.
#define UNINDEX_OLD                                                                                                \
    "INSERT INTO QuestionSearch (QuestionSearch, rowid, " SEARCH_COLUMNS ")"                                     \
    " SELECT 'delete', old.id, old.content, old.optionA, old.optionB, old.optionC, old.optionD, old.explanation" \
    " WHERE " SEARCH_MODE " <> 2 AND NOT EXISTS (SELECT 1 FROM QuestionSearchBacklog WHERE id = old.id);"      \
    " DELETE FROM QuestionSearchBacklog WHERE id = old.id;"
#define INDEX_NEW                                                                                                  \
    "INSERT INTO QuestionSearch (rowid, " SEARCH_COLUMNS ")"                                                     \
    " SELECT new.id, new.content, new.optionA, new.optionB, new.optionC, new.optionD, new.explanation"          \
    " WHERE " SEARCH_MODE " = 0;"                                                                                \
    " INSERT OR IGNORE INTO QuestionSearchBacklog (id) SELECT new.id WHERE " SEARCH_MODE " <> 0;"

const char *const triggerNames[] = {"QuestionSearchInsert", "QuestionSearchDelete", "QuestionSearchUpdate"};
const char *const createTriggerSql[] = {
    "CREATE TRIGGER QuestionSearchInsert AFTER INSERT ON Question BEGIN " INDEX_NEW " END",
    "CREATE TRIGGER QuestionSearchDelete AFTER DELETE ON Question BEGIN " UNINDEX_OLD " END",
    "CREATE TRIGGER QuestionSearchUpdate AFTER UPDATE OF id, " SEARCH_COLUMNS " ON Question BEGIN " UNINDEX_OLD
    " " INDEX_NEW " END",
};

bool isCorrupt(int rc)
{
    return (rc & 0xff) == SQLITE_CORRUPT;
}

// A text column as UTF-16: the stored bytes themselves where they are aligned for it,
// else a copy in `buffer`.
QStringView textOf(sqlite3_value *value, bool utf16, QString &buffer)
{
    if (sqlite3_value_type(value) != SQLITE_TEXT)
        return {};
    const void *bytes = utf16 ? sqlite3_value_blob(value) : sqlite3_value_text16(value);
    const int size = utf16 ? sqlite3_value_bytes(value) : sqlite3_value_bytes16(value);
    if (!bytes || size < 2)
        return {};
    if (reinterpret_cast<quintptr>(bytes) % alignof(char16_t) == 0)
        return QStringView(static_cast<const char16_t *>(bytes), size / 2);
    buffer.resize(size / 2);
    std::memcpy(buffer.data(), bytes, size_t(size / 2) * 2);
    return buffer;
}


// quizmoor_matches(content, optionA, ...): one of the texts holds the text searched for.
void matchesFunction(sqlite3_context *context, int argc, sqlite3_value **argv)
{
    auto *search = static_cast<SearchContext *>(sqlite3_user_data(context));
    thread_local QString buffer;
    for (int i = 0; i < argc; ++i) {
        const QStringView text = textOf(argv[i], search->utf16, buffer);
        if (!text.isEmpty() && search->matcher.indexIn(text) >= 0) {
            sqlite3_result_int(context, 1);
            return;
        }
    }
    sqlite3_result_int(context, 0);
}

// quizmoor_answer_problem(type, correctAnswer, optionA, optionB, optionC, optionD): the
// bank's one rule for an answer a visitor can never get right (answerIsValid).
void answerProblemFunction(sqlite3_context *context, int, sqlite3_value **argv)
{
    const auto *search = static_cast<SearchContext *>(sqlite3_user_data(context));
    QString buffer;
    Question q;
    q.type = textOf(argv[0], search->utf16, buffer).toString();
    q.correctAnswer = textOf(argv[1], search->utf16, buffer).toString();
    q.optionA = textOf(argv[2], search->utf16, buffer).toString();
    q.optionB = textOf(argv[3], search->utf16, buffer).toString();
    q.optionC = textOf(argv[4], search->utf16, buffer).toString();
    q.optionD = textOf(argv[5], search->utf16, buffer).toString();
    sqlite3_result_int(context, answerIsValid(q) ? 0 : 1);
}

// The MATCH expression for a text of three characters or more: each of its trigrams, a
// term of its own (the index keeps no positions), in double quotes with a quote inside
// doubled, so that nothing of the text is read as query syntax. Non-overlapping trigrams
// and the last one cover every character; the exact text is checked row by row after.
QString matchExpression(const QString &text)
{
    const QList<uint> points = text.toUcs4();
    QStringList terms;
    const auto term = [&](qsizetype at) {
        QString t = QString::fromUcs4(reinterpret_cast<const char32_t *>(points.constData() + at), 3);
        t.replace(QLatin1Char('"'), QStringLiteral("\"\""));
        terms << QLatin1Char('"') + t + QLatin1Char('"');
    };
    for (qsizetype at = 0; at + 3 <= points.size(); at += 3)
        term(at);
    if (points.size() % 3 != 0)
        term(points.size() - 3);
    return terms.join(QStringLiteral(" AND "));
}

// Whether a text has letters with case (Latin, Greek, fullwidth Latin...). One without
// (Chinese, digits, punctuation) is matched exactly, which is twice as fast as
// case-insensitively and finds the same: no other character folds to one of its own.
bool hasCase(const QString &text)
{
    return text.toCaseFolded() != text || text.toUpper() != text || text.toLower() != text;
}

} // namespace

void QuestionDb::registerFunctions()
{
    auto *context = new SearchContext;
    context->utf16 = m_utf16;
    const auto destroy = [](void *p) { delete static_cast<SearchContext *>(p); };
    // Not usable from the schema (triggers, views): only the queries below call them.
    const int flags = SQLITE_UTF16 | SQLITE_DETERMINISTIC | SQLITE_DIRECTONLY;
    if (sqlite3_create_function_v2(m_db, "quizmoor_matches", -1, flags, context, matchesFunction, nullptr,
                                   nullptr, destroy) != SQLITE_OK)
        fail(QStringLiteral("无法准备题库搜索"));
    if (sqlite3_create_function_v2(m_db, "quizmoor_answer_problem", 6, flags, context, answerProblemFunction,
                                   nullptr, nullptr, nullptr) != SQLITE_OK)
        fail(QStringLiteral("无法准备题库搜索"));
    m_searchContext = context;
}

void QuestionDb::prepareSearch()
{
    int present = 0;
    {
        sqlite3_stmt *stmt = nullptr;
        const char *sql = "SELECT count(*) FROM sqlite_schema WHERE"
                          " (type = 'table' AND name IN ('QuestionSearch', 'QuestionSearchBacklog', 'QuestionSearchMode'))"
                          " OR (type = 'trigger' AND name IN ('QuestionSearchInsert', 'QuestionSearchDelete',"
                          " 'QuestionSearchUpdate'))";
        if (sqlite3_prepare_v2(m_db, sql, -1, &stmt, nullptr) != SQLITE_OK)
            fail(QStringLiteral("无法读取题库 %1").arg(m_path));
        if (sqlite3_step(stmt) == SQLITE_ROW)
            present = sqlite3_column_int(stmt, 0);
        sqlite3_finalize(stmt);
    }
    if (present == 6) {
        m_searchIndex = true;
        sqlite3_stmt *stmt = nullptr;
        if (sqlite3_prepare_v2(m_db, "SELECT EXISTS (SELECT 1 FROM QuestionSearchBacklog)", -1, &stmt, nullptr) ==
                SQLITE_OK &&
            sqlite3_step(stmt) == SQLITE_ROW)
            m_searchBacklog = sqlite3_column_int(stmt, 0) != 0;
        sqlite3_finalize(stmt);
        if (m_searchBacklog)
            qCInfo(lcBankSearch) << "search index: questions written in bulk wait for it in" << m_path;
        return;
    }

    // Missing or incomplete (a bank written before the index, or a damaged one): made
    // again, with every question waiting for it. The questions stay searchable meanwhile.
    SqliteTransaction tx(m_db, "BEGIN IMMEDIATE", [this](const QString &what) { fail(what); });
    if (sqlite3_exec(m_db, createSearchSql, nullptr, nullptr, nullptr) != SQLITE_OK) {
        // This SQLite lacks FTS5 or its trigram tokenizer: every search reads every question.
        qCWarning(lcBankSearch) << "no search index:" << sqlite3_errmsg(m_db);
        return; // rolled back
    }
    for (const char *name : triggerNames)
        exec(QByteArray(QByteArray("DROP TRIGGER IF EXISTS ") + name).constData());
    exec(createBacklogSql);
    exec(createModeSql);
    exec("INSERT OR REPLACE INTO QuestionSearchMode (id, mode) VALUES (1, 0)");
    exec("INSERT INTO QuestionSearch (QuestionSearch) VALUES ('delete-all')");
    exec("DELETE FROM QuestionSearchBacklog");
    exec("INSERT INTO QuestionSearchBacklog (id) SELECT id FROM Question");
    for (const char *sql : createTriggerSql)
        exec(sql);
    tx.commit();
    m_searchIndex = true;
    m_searchBacklog = count() > 0;
    qCInfo(lcBankSearch) << "search index made for" << m_path << "- questions to index:" << count();
}

void QuestionDb::rebuildSearchIndex()
{
    if (!m_searchIndex)
        return;
    SqliteTransaction tx(m_db, "BEGIN IMMEDIATE", [this](const QString &what) { fail(what); });
    exec("INSERT INTO QuestionSearch (QuestionSearch) VALUES ('delete-all')");
    exec("DELETE FROM QuestionSearchBacklog");
    exec("INSERT INTO QuestionSearchBacklog (id) SELECT id FROM Question");
    tx.commit();
    m_searchBacklog = true;
    qCInfo(lcBankSearch) << "search index emptied, every question queued for it:" << m_path;
}

void QuestionDb::deferIndexing(bool defer)
{
    if (!m_searchIndex)
        return;
    exec(defer ? "UPDATE QuestionSearchMode SET mode = 1" : "UPDATE QuestionSearchMode SET mode = 0");
    if (defer)
        m_searchBacklog = true; // at worst one look at an empty backlog
}

void QuestionDb::clearSearchIndex()
{
    if (!m_searchIndex)
        return;
    exec("INSERT INTO QuestionSearch (QuestionSearch) VALUES ('delete-all')");
    exec("DELETE FROM QuestionSearchBacklog");
    exec("UPDATE QuestionSearchMode SET mode = 2");
}

void QuestionDb::queueForIndex(qint64 from, qint64 to)
{
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_prepare_v2(m_db,
                           "INSERT OR IGNORE INTO QuestionSearchBacklog (id)"
                           " SELECT id FROM Question WHERE id BETWEEN ?1 AND ?2",
                           -1, &stmt, nullptr) != SQLITE_OK)
        fail(QStringLiteral("无法保存题目"));
    sqlite3_bind_int64(stmt, 1, from);
    sqlite3_bind_int64(stmt, 2, to);
    const int rc = sqlite3_step(stmt);
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE)
        fail(QStringLiteral("无法保存题目"));
    m_searchBacklog = true;
}

bool QuestionDb::indexSome(int limit)
{
    if (m_searchDamaged) {
        rebuildSearchIndex();
        m_searchDamaged = false;
        return true;
    }
    if (!m_searchIndex || !m_searchBacklog)
        return false;
    bool damaged = false;
    {
        SqliteTransaction tx(m_db, "BEGIN IMMEDIATE", [this](const QString &what) { fail(what); });
        sqlite3_stmt *stmt = nullptr;
        if (sqlite3_prepare_v2(m_db, "SELECT max(id) FROM (SELECT id FROM QuestionSearchBacklog ORDER BY id LIMIT ?1)",
                               -1, &stmt, nullptr) != SQLITE_OK)
            fail(QStringLiteral("无法建立搜索索引"));
        sqlite3_bind_int(stmt, 1, limit);
        const bool any = sqlite3_step(stmt) == SQLITE_ROW && sqlite3_column_type(stmt, 0) != SQLITE_NULL;
        const QByteArray bound = QByteArray::number(any ? sqlite3_column_int64(stmt, 0) : 0);
        sqlite3_finalize(stmt);
        if (!any) {
            m_searchBacklog = false;
            return false;
        }
        const QByteArray insert = "INSERT INTO QuestionSearch (rowid, " SEARCH_COLUMNS ") SELECT q.id, q.content,"
                                  " q.optionA, q.optionB, q.optionC, q.optionD, q.explanation"
                                  " FROM QuestionSearchBacklog b JOIN Question q ON q.id = b.id WHERE b.id <= " +
                                  bound;
        if (sqlite3_exec(m_db, insert.constData(), nullptr, nullptr, nullptr) == SQLITE_OK) {
            exec(QByteArray("DELETE FROM QuestionSearchBacklog WHERE id <= " + bound).constData());
            tx.commit();
        } else if (isCorrupt(sqlite3_extended_errcode(m_db))) {
            damaged = true; // rolled back here, made again below
        } else {
            fail(QStringLiteral("无法建立搜索索引"));
        }
    }
    if (damaged) {
        rebuildSearchIndex();
        return true;
    }
    ++m_searchBatches;
    sqlite3_stmt *stmt = nullptr;
    sqlite3_prepare_v2(m_db, "SELECT EXISTS (SELECT 1 FROM QuestionSearchBacklog)", -1, &stmt, nullptr);
    m_searchBacklog = sqlite3_step(stmt) == SQLITE_ROW && sqlite3_column_int(stmt, 0) != 0;
    sqlite3_finalize(stmt);
    if (m_searchBacklog)
        return true;
    // Each batch left a segment of its own, each repeating the trigrams it shares with
    // the others; merged into one, the index of a large bank is a fifth smaller (under a
    // second for 100,000 questions, once after a bulk write).
    if (m_searchBatches > 1 &&
        sqlite3_exec(m_db, "INSERT INTO QuestionSearch (QuestionSearch) VALUES ('optimize')", nullptr, nullptr,
                     nullptr) != SQLITE_OK)
        qCWarning(lcBankSearch) << "search index not merged:" << sqlite3_errmsg(m_db);
    m_searchBatches = 0;
    qCInfo(lcBankSearch) << "search index complete for" << m_path;
    return false;
}

QList<qint64> QuestionDb::search(const BankFilter &filter)
{
    if (!m_searchDamaged) {
        try {
            return searchOnce(filter, m_searchIndex);
        } catch (const DbError &) {
            if (!m_searchIndex || !isCorrupt(sqlite3_extended_errcode(m_db)))
                throw;
        }
        // A damaged index: every question is read instead until it has been made again,
        // which the next turn of the index's work does (outside this read transaction).
        qCWarning(lcBankSearch) << "search index damaged in" << m_path;
        m_searchDamaged = true;
    }
    return searchOnce(filter, false);
}

QList<qint64> QuestionDb::searchOnce(const BankFilter &filter, bool useIndex)
{
    const QString text = filter.text.trimmed();
    const bool indexed = useIndex && text.toUcs4().size() >= 3;
    QByteArray sql = "SELECT q.id FROM Question q";
    const bool counts = filter.neverShown || filter.correctBelow;
    if (counts)
        sql += " LEFT JOIN QuestionStats s ON s.questionId = q.id";
    sql += " WHERE 1";
    if (indexed)
        sql += " AND q.id IN (SELECT rowid FROM QuestionSearch WHERE QuestionSearch MATCH ?1"
               " UNION ALL SELECT id FROM QuestionSearchBacklog)";
    if (!text.isEmpty())
        sql += " AND quizmoor_matches(q.content, q.optionA, q.optionB, q.optionC, q.optionD, q.explanation)";
    if (filter.kind) {
        switch (*filter.kind) {
        case QuestionKind::single:
            sql += " AND q.type = '单选题'";
            break;
        case QuestionKind::multiple:
            sql += " AND q.type = '多选题'";
            break;
        case QuestionKind::trueFalse:
            sql += " AND q.type = '判断题'";
            break;
        case QuestionKind::other:
            sql += " AND q.type NOT IN ('单选题', '多选题', '判断题')";
            break;
        }
    }
    if (filter.neverShown)
        sql += " AND coalesce(s.shown, 0) = 0";
    if (filter.correctBelow)
        sql += " AND s.shown > 0 AND s.correct * 100 < ?2 * s.shown";
    if (filter.noExplanation)
        sql += " AND (q.explanation IS NULL OR q.explanation = '')";
    if (filter.answerProblem)
        sql += " AND quizmoor_answer_problem(q.type, q.correctAnswer, q.optionA, q.optionB, q.optionC, q.optionD)";
    sql += " ORDER BY q.id";

    m_searchContext->matcher = QStringMatcher(text, hasCase(text) ? Qt::CaseInsensitive : Qt::CaseSensitive);
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_prepare_v2(m_db, sql.constData(), int(sql.size()), &stmt, nullptr) != SQLITE_OK)
        fail(QStringLiteral("无法搜索题目"));
    const QString match = indexed ? matchExpression(text) : QString();
    if (indexed)
        sqlite3_bind_text16(stmt, 1, match.constData(), int(match.size() * 2), SQLITE_STATIC);
    if (filter.correctBelow)
        sqlite3_bind_int(stmt, 2, *filter.correctBelow);
    QList<qint64> ids;
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW)
        ids.append(sqlite3_column_int64(stmt, 0));
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE)
        fail(QStringLiteral("无法搜索题目"));
    return ids;
}
