#include "questiondb.h"

#include "dberror.h"
#include "earlywriteback.h"
#include "sqlitetransaction.h"

#include <QByteArray>
#include <QSet>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <algorithm>
#include <cstring>
#include <limits>
#include <sqlite3.h>

namespace {

#define QUESTION_COLUMNS "content, correctAnswer, explanation, optionA, optionB, optionC, optionD, seqNumber, type, picture"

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
    SelectIndex,
    DataVersion,
    SelectIdentities,
    SelectCounts,
    AddAnswer,
    DeleteCounts,
    InsertNewRows,
    SelectIdentityCounts,
    InsertCounts,
    SelectRelease,
    DeleteRelease,
    WriteRelease,
    InsertPicture,
    PictureExists,
    SelectPicture,
    SelectThumb,
    SelectPictureOf,
    DeleteUnusedPicture,
    SelectPictureHashes,
    SelectPictureSize,
    StatementCount
};

// New questions go in this many to an INSERT: a statement per row costs more than the
// row itself.
constexpr int rowsPerInsert = 32;
constexpr int columnsPerRow = 11;

constexpr const char *statementSql[StatementCount] = {
    "INSERT INTO Question (" QUESTION_COLUMNS ", id) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11)",
    // An update of the row that is there, not REPLACE's delete and insert: the search
    // index's triggers see it (REPLACE's delete fires no trigger).
    "INSERT INTO Question (" QUESTION_COLUMNS ", id) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11)"
    " ON CONFLICT (id) DO UPDATE SET content = excluded.content, correctAnswer = excluded.correctAnswer,"
    " explanation = excluded.explanation, optionA = excluded.optionA, optionB = excluded.optionB,"
    " optionC = excluded.optionC, optionD = excluded.optionD, seqNumber = excluded.seqNumber, type = excluded.type,"
    " picture = excluded.picture",
    "SELECT id, " QUESTION_COLUMNS " FROM Question ORDER BY id",
    "SELECT id, " QUESTION_COLUMNS " FROM Question WHERE id = ?1",
    "SELECT id FROM Question ORDER BY id",
    "SELECT id, " QUESTION_COLUMNS " FROM Question ORDER BY id LIMIT ?1",
    "SELECT max(id) FROM Question",
    "SELECT count(*) FROM Question",
    "DELETE FROM Question WHERE id = ?1",
    "SELECT id, type FROM Question ORDER BY id",
    "PRAGMA data_version",
    "SELECT type, content, optionA, optionB, optionC, optionD, picture FROM Question",
    "SELECT questionId, shown, correct FROM QuestionStats",
    "INSERT INTO QuestionStats (questionId, shown, correct) SELECT ?1, 1, ?2"
    " WHERE EXISTS (SELECT 1 FROM Question WHERE id = ?1)"
    " ON CONFLICT (questionId) DO UPDATE SET shown = shown + 1, correct = correct + excluded.correct",
    "DELETE FROM QuestionStats WHERE questionId = ?1",
    nullptr, // InsertNewRows: made by insertRowsSql()
    "SELECT q.type, q.content, q.optionA, q.optionB, q.optionC, q.optionD, q.picture, s.shown, s.correct"
    " FROM QuestionStats s JOIN Question q ON q.id = s.questionId WHERE s.shown > 0",
    "INSERT INTO QuestionStats (questionId, shown, correct) VALUES (?1, ?2, ?3)",
    "SELECT statement FROM BankRelease WHERE id = 1",
    "DELETE FROM BankRelease",
    "INSERT OR REPLACE INTO BankRelease (id, statement) VALUES (1, ?1)",
    "INSERT OR IGNORE INTO Picture (hash, data, thumb, width, height) VALUES (?1, ?2, ?3, ?4, ?5)",
    "SELECT 1 FROM Picture WHERE hash = ?1",
    "SELECT data FROM Picture WHERE hash = ?1",
    "SELECT thumb FROM Picture WHERE hash = ?1",
    "SELECT picture FROM Question WHERE id = ?1",
    // A picture no question shows any more goes with the last one that did.
    "DELETE FROM Picture WHERE hash = ?1 AND NOT EXISTS (SELECT 1 FROM Question WHERE picture = ?1)",
    "SELECT hash FROM Picture",
    "SELECT width, height FROM Picture WHERE hash = ?1",
};

// InsertNew with rowsPerInsert rows of parameters. "OR FAIL": a failing row ends the
// statement where it stands instead of undoing the statement's earlier rows, so SQLite
// keeps no statement journal - which, for a statement of many rows, copies the pages it
// changes (16 KiB each) to a temporary file: three times the bank's size for a large
// import. Nothing is lost by it: every caller rolls back the whole transaction when a
// statement fails.
const char *insertRowsSql()
{
    static const QByteArray sql = [] {
        QByteArray text = "INSERT OR FAIL INTO Question (" QUESTION_COLUMNS ", id) VALUES ";
        for (int row = 0; row < rowsPerInsert; ++row) {
            text += row == 0 ? "(" : ", (";
            for (int column = 1; column <= columnsPerRow; ++column) {
                text += '?' + QByteArray::number(row * columnsPerRow + column);
                if (column < columnsPerRow)
                    text += ", ";
            }
            text += ')';
        }
        return text;
    }();
    return sql.constData();
}

// A required text column: NULL (or a missing value) reads as the empty text. A bank
// this program created keeps its texts in UTF-16, the form QString holds: they are
// copied as stored bytes (which need not be aligned) rather than converted.
QString text(sqlite3_stmt *stmt, int column, int type, bool utf16)
{
    if (type == SQLITE_NULL)
        return QStringLiteral("");
    if (!utf16 || type != SQLITE_TEXT) {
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

QString requiredText(sqlite3_stmt *stmt, int column, bool utf16)
{
    return text(stmt, column, sqlite3_column_type(stmt, column), utf16);
}

// An optional text column: NULL reads as none.
std::optional<QString> optionalText(sqlite3_stmt *stmt, int column, bool utf16)
{
    const int type = sqlite3_column_type(stmt, column);
    if (type == SQLITE_NULL)
        return std::nullopt;
    return text(stmt, column, type, utf16);
}

// A blob column; NULL reads as empty.
QByteArray blob(sqlite3_stmt *stmt, int column)
{
    if (sqlite3_column_type(stmt, column) == SQLITE_NULL)
        return QByteArray();
    const auto *bytes = static_cast<const char *>(sqlite3_column_blob(stmt, column));
    return bytes ? QByteArray(bytes, sqlite3_column_bytes(stmt, column)) : QByteArray();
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
    q.picture = blob(stmt, 10);
    return q;
}

// identityHash() of the question whose type, content, options A to D and picture are the
// row's first seven columns; `scratch` holds them (reused from row to row).
size_t identityAt(sqlite3_stmt *stmt, bool utf16, Question &scratch)
{
    scratch.type = requiredText(stmt, 0, utf16);
    scratch.content = requiredText(stmt, 1, utf16);
    scratch.optionA = requiredText(stmt, 2, utf16);
    scratch.optionB = requiredText(stmt, 3, utf16);
    scratch.optionC = requiredText(stmt, 4, utf16);
    scratch.optionD = requiredText(stmt, 5, utf16);
    scratch.picture = blob(stmt, 6);
    return identityHash(scratch);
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

QuestionDb::QuestionDb(sqlite3 *db, const QString &path)
    : m_db(db)
    , m_path(path)
{
}

QuestionDb::~QuestionDb()
{
    for (auto &statement : m_statements)
        statement.reset();
    m_usage.reset();
    sqlite3_close_v2(m_db);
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
        const char *sql = which == InsertNewRows ? insertRowsSql() : statementSql[which];
        if (sqlite3_prepare_v3(m_db, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr) != SQLITE_OK)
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

void QuestionDb::readSnapshot(const std::function<void()> &reads)
{
    SqliteTransaction snapshot(m_db, "BEGIN", [this](const QString &what) { fail(what); });
    reads();
    snapshot.commit();
}

qint64 QuestionDb::dataVersion()
{
    sqlite3_stmt *stmt = statement(DataVersion).get();
    ResetOnExit reset{stmt};
    if (sqlite3_step(stmt) != SQLITE_ROW)
        fail(QStringLiteral("无法读取题目"));
    return sqlite3_column_int64(stmt, 0);
}

void QuestionDb::noteSaved(const QList<Question> &questions)
{
    if (!m_index.valid)
        return;
    for (const Question &q : questions) {
        const auto it = std::lower_bound(m_index.ids.begin(), m_index.ids.end(), q.id);
        const qsizetype at = it - m_index.ids.begin();
        if (it != m_index.ids.end() && *it == q.id) {
            m_index.kinds[at] = kindOf(q.type);
        } else {
            m_index.ids.insert(at, q.id);
            m_index.kinds.insert(at, kindOf(q.type));
        }
    }
}

void QuestionDb::readIndex(QList<qint64> &ids, QList<QuestionKind> &kinds)
{
    const qint64 version = dataVersion();
    if (m_index.valid && m_index.dataVersion == version) {
        ids = m_index.ids;
        kinds = m_index.kinds;
        return;
    }
    m_index.valid = false;
    // The type texts are compared as stored, without building a string per row.
    static const QString typeTexts[] = {QuestionType::single, QuestionType::multiple, QuestionType::trueFalse};
    static const QuestionKind typeKinds[] = {QuestionKind::single, QuestionKind::multiple, QuestionKind::trueFalse};
    const qint64 expected = count();
    sqlite3_stmt *stmt = statement(SelectIndex).get();
    ResetOnExit reset{stmt};
    ids.clear();
    kinds.clear();
    ids.reserve(expected);
    kinds.reserve(expected);
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        ids.append(sqlite3_column_int64(stmt, 0));
        QuestionKind kind = QuestionKind::other;
        if (sqlite3_column_type(stmt, 1) == SQLITE_TEXT) {
            const void *bytes = m_utf16 ? sqlite3_column_blob(stmt, 1) : sqlite3_column_text16(stmt, 1);
            const int size = m_utf16 ? sqlite3_column_bytes(stmt, 1) : sqlite3_column_bytes16(stmt, 1);
            for (int t = 0; t < 3 && bytes; ++t) {
                if (size == typeTexts[t].size() * 2 && std::memcmp(bytes, typeTexts[t].utf16(), size_t(size)) == 0) {
                    kind = typeKinds[t];
                    break;
                }
            }
        }
        kinds.append(kind);
    }
    if (rc != SQLITE_DONE)
        fail(QStringLiteral("无法读取题目"));
    m_index = {true, version, ids, kinds};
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

namespace {

// Binds a question's texts, picture and `id` to the eleven parameters after `first`, in
// the column order of the statements: content, correctAnswer, explanation, optionA,
// optionB, optionC, optionD, seqNumber, type, picture, id. The six required texts are
// always written as text; an absent explanation, option C/D or picture as NULL.
void bindQuestion(sqlite3_stmt *stmt, int first, const Question &q, qint64 id)
{
    const std::optional<QString> *optional[9] = {nullptr,    nullptr,    &q.explanation, nullptr, nullptr,
                                                 &q.optionC, &q.optionD, nullptr,        nullptr};
    const QString *required[9] = {&q.content, &q.correctAnswer, nullptr,      &q.optionA, &q.optionB,
                                  nullptr,    nullptr,          &q.seqNumber, &q.type};
    for (int i = 0; i < 9; ++i) {
        const QString *text = required[i] ? required[i] : (optional[i]->has_value() ? &**optional[i] : nullptr);
        if (!text) {
            sqlite3_bind_null(stmt, first + i + 1);
            continue;
        }
        // constData() is never null: an empty text is stored as text, not NULL. (Not
        // utf16(), which copies a text that borrows its memory, to end it with a null.)
        sqlite3_bind_text16(stmt, first + i + 1, text->constData(), int(text->size() * 2), SQLITE_STATIC);
    }
    if (q.picture.isEmpty())
        sqlite3_bind_null(stmt, first + 10);
    else
        sqlite3_bind_blob(stmt, first + 10, q.picture.constData(), int(q.picture.size()), SQLITE_STATIC);
    sqlite3_bind_int64(stmt, first + 11, id);
}

} // namespace

void QuestionDb::store(Question &q)
{
    const bool isNew = q.id == Question::autoIncrement;
    const qint64 id = isNew ? takeNewId() : q.id;
    sqlite3_stmt *stmt = statement(isNew ? InsertNew : Replace).get();
    ResetOnExit reset{stmt};
    bindQuestion(stmt, 0, q, id);
    if (sqlite3_step(stmt) != SQLITE_DONE)
        fail(QStringLiteral("无法保存题目"));
    if (!isNew)
        noteIdTaken(id);
    q.id = id;
}

void QuestionDb::storeAll(QList<Question> &questions)
{
    const qsizetype count = questions.size();
    Question *q = questions.data();
    qsizetype i = 0;
    while (i < count) {
        qsizetype run = 0;
        while (run < rowsPerInsert && i + run < count && q[i + run].id == Question::autoIncrement)
            ++run;
        if (run < rowsPerInsert) {
            store(q[i++]);
            continue;
        }
        sqlite3_stmt *stmt = statement(InsertNewRows).get();
        ResetOnExit reset{stmt};
        qint64 ids[rowsPerInsert];
        for (int r = 0; r < rowsPerInsert; ++r) {
            ids[r] = takeNewId();
            bindQuestion(stmt, r * columnsPerRow, q[i + r], ids[r]);
        }
        if (sqlite3_step(stmt) != SQLITE_DONE)
            fail(QStringLiteral("无法保存题目"));
        for (int r = 0; r < rowsPerInsert; ++r)
            q[i + r].id = ids[r];
        i += rowsPerInsert;
    }
}

void QuestionDb::setSearchTriggers(bool on)
{
    // Without the index in use, triggers in the file (a bank opened without it) keep it.
    if (!m_searchIndex || m_searchTriggersOff != on)
        return;
    // Every statement is prepared again for it (SQLite expires them on the change).
    sqlite3_db_config(m_db, SQLITE_DBCONFIG_ENABLE_TRIGGER, on ? 1 : 0, nullptr);
    m_searchTriggersOff = !on;
}

void QuestionDb::storeStreamed(QList<Question> &batch)
{
    // A trigger on the table, even one with nothing to do, costs more than storing the row
    // itself (a fifth of an import's time). New questions get ids of their own, one after
    // another, so a range names them all; anything else keeps the triggers.
    const bool allNew = std::all_of(batch.cbegin(), batch.cend(),
                                    [](const Question &q) { return q.id == Question::autoIncrement; });
    if (!m_searchIndex) {
        storeAll(batch);
        return;
    }
    setSearchTriggers(!allNew);
    storeAll(batch);
    if (allNew)
        queueForIndex(batch.constFirst().id, batch.constLast().id);
}

QList<Question> QuestionDb::save(QList<Question> questions, const QList<BankPicture> &pictures)
{
    SqliteTransaction tx(m_db, "BEGIN IMMEDIATE", [this](const QString &what) { fail(what); });
    m_nextId.reset(); // learnt afresh in each transaction: another process may write between
    // The pictures the edited questions showed until now: gone with them when no other
    // question shows them.
    QList<QByteArray> replaced;
    for (const Question &q : std::as_const(questions)) {
        if (q.id == Question::autoIncrement)
            continue;
        QByteArray before = pictureOf(q.id);
        if (!before.isEmpty() && before != q.picture)
            replaced.append(std::move(before));
    }
    // Many at once: they wait for the search index, taken in batches after the commit.
    const bool many = questions.size() >= 100;
    if (many)
        deferIndexing(true);
    storePictures(pictures, questions);
    storeAll(questions);
    requirePictures(questions, pictures);
    for (const QByteArray &hash : std::as_const(replaced))
        dropIfUnused(hash);
    dropRelease();
    if (many)
        deferIndexing(false);
    tx.commit();
    noteSaved(questions);
    return questions;
}

void QuestionDb::storePictures(const QList<BankPicture> &pictures, const QList<Question> &questions)
{
    if (pictures.isEmpty())
        return;
    QSet<QByteArray> shown;
    for (const Question &q : questions) {
        if (!q.picture.isEmpty())
            shown.insert(q.picture);
    }
    sqlite3_stmt *stmt = statement(InsertPicture).get();
    for (const BankPicture &picture : pictures) {
        if (!shown.contains(picture.hash))
            continue; // brought along but shown by none of them
        ResetOnExit reset{stmt};
        sqlite3_bind_blob(stmt, 1, picture.hash.constData(), int(picture.hash.size()), SQLITE_STATIC);
        sqlite3_bind_blob(stmt, 2, picture.data.constData(), int(picture.data.size()), SQLITE_STATIC);
        sqlite3_bind_blob(stmt, 3, picture.thumb.constData(), int(picture.thumb.size()), SQLITE_STATIC);
        sqlite3_bind_int(stmt, 4, picture.size.width());
        sqlite3_bind_int(stmt, 5, picture.size.height());
        if (sqlite3_step(stmt) != SQLITE_DONE)
            fail(QStringLiteral("无法保存图片"));
    }
}

void QuestionDb::requirePictures(const QList<Question> &questions, const QList<BankPicture> &given)
{
    QSet<QByteArray> stored;
    for (const BankPicture &picture : given)
        stored.insert(picture.hash);
    sqlite3_stmt *stmt = statement(PictureExists).get();
    for (const Question &q : questions) {
        if (q.picture.isEmpty() || stored.contains(q.picture))
            continue;
        ResetOnExit reset{stmt};
        sqlite3_bind_blob(stmt, 1, q.picture.constData(), int(q.picture.size()), SQLITE_STATIC);
        const int rc = sqlite3_step(stmt);
        if (rc == SQLITE_DONE)
            throw DbError("无法保存题目: 题目的图片不在题库中");
        if (rc != SQLITE_ROW)
            fail(QStringLiteral("无法读取图片"));
        stored.insert(q.picture);
    }
}

QByteArray QuestionDb::pictureOf(qint64 id)
{
    sqlite3_stmt *stmt = statement(SelectPictureOf).get();
    ResetOnExit reset{stmt};
    sqlite3_bind_int64(stmt, 1, id);
    const int rc = sqlite3_step(stmt);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        fail(QStringLiteral("无法读取题目"));
    return rc == SQLITE_ROW ? blob(stmt, 0) : QByteArray();
}

void QuestionDb::dropIfUnused(const QByteArray &hash)
{
    sqlite3_stmt *stmt = statement(DeleteUnusedPicture).get();
    ResetOnExit reset{stmt};
    sqlite3_bind_blob(stmt, 1, hash.constData(), int(hash.size()), SQLITE_STATIC);
    if (sqlite3_step(stmt) != SQLITE_DONE)
        fail(QStringLiteral("无法删除图片"));
}

QByteArray QuestionDb::readPicture(const QByteArray &hash, bool thumb)
{
    sqlite3_stmt *stmt = statement(thumb ? SelectThumb : SelectPicture).get();
    ResetOnExit reset{stmt};
    sqlite3_bind_blob(stmt, 1, hash.constData(), int(hash.size()), SQLITE_STATIC);
    const int rc = sqlite3_step(stmt);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        fail(QStringLiteral("无法读取图片"));
    return rc == SQLITE_ROW ? blob(stmt, 0) : QByteArray();
}

QHash<QByteArray, QSize> QuestionDb::pictureSizes(const QList<QByteArray> &hashes)
{
    sqlite3_stmt *stmt = statement(SelectPictureSize).get();
    QHash<QByteArray, QSize> sizes;
    for (const QByteArray &hash : hashes) {
        if (hash.isEmpty() || sizes.contains(hash))
            continue;
        ResetOnExit reset{stmt};
        sqlite3_bind_blob(stmt, 1, hash.constData(), int(hash.size()), SQLITE_STATIC);
        const int rc = sqlite3_step(stmt);
        if (rc == SQLITE_ROW)
            sizes.insert(hash, QSize(sqlite3_column_int(stmt, 0), sqlite3_column_int(stmt, 1)));
        else if (rc != SQLITE_DONE)
            fail(QStringLiteral("无法读取图片"));
    }
    return sizes;
}

QSet<QByteArray> QuestionDb::pictureHashes()
{
    sqlite3_stmt *stmt = statement(SelectPictureHashes).get();
    ResetOnExit reset{stmt};
    QSet<QByteArray> hashes;
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW)
        hashes.insert(blob(stmt, 0));
    if (rc != SQLITE_DONE)
        fail(QStringLiteral("无法读取图片"));
    return hashes;
}

qsizetype QuestionDb::save(QuestionQueue &queue)
{
    m_index.valid = false;               // read again after a large import
    std::optional<SqliteTransaction> tx; // begun with the first batch: a producer with none writes nothing
    std::optional<EarlyWriteBack> writeBack;
    const auto triggersBack = qScopeGuard([this] { setSearchTriggers(true); }); // off for streamed batches
    qsizetype stored = 0;
    QList<BankPicture> pictures;
    for (QList<Question> batch = queue.next(&pictures); !batch.isEmpty(); batch = queue.next(&pictures)) {
        if (!tx) {
            tx.emplace(m_db, "BEGIN IMMEDIATE", [this](const QString &what) { fail(what); });
            m_nextId.reset();
            writeBack.emplace(m_db);
            dropRelease();
            deferIndexing(true);
        }
        storePictures(pictures, batch);
        storeStreamed(batch);
        requirePictures(batch, pictures);
        stored += batch.size();
        writeBack->startLog();
    }
    if (tx) {
        deferIndexing(false);
        writeBack->commit([&] { tx->commit(); });
    }
    return stored;
}

qsizetype QuestionDb::replaceAll(QuestionQueue &queue, const QByteArray &release, const std::atomic<bool> *cancelled)
{
    const auto checkCancelled = [cancelled] {
        if (cancelled && cancelled->load())
            throw DbError("题库替换已取消");
    };
    m_index.valid = false;
    std::optional<SqliteTransaction> tx; // begun with the first batch: a producer with none changes nothing
    QHash<size_t, AnswerCounts> kept;    // the old bank's counts by identity
    const auto triggersBack = qScopeGuard([this] { setSearchTriggers(true); }); // off for streamed batches
    qsizetype stored = 0;
    QList<BankPicture> pictures;
    for (QList<Question> batch = queue.next(&pictures); !batch.isEmpty(); batch = queue.next(&pictures)) {
        if (!tx) {
            tx.emplace(m_db, "BEGIN IMMEDIATE", [this](const QString &what) { fail(what); });
            kept = readCountsByIdentity();
            m_nextId.reset();
            takeNewId(); // learns the largest id of the old bank: new ones follow it
            m_nextId = *m_nextId - 1;
            clearSearchIndex();
            setSearchTriggers(false); // the index is empty already: nothing for them to do
            exec("DELETE FROM Question");
            deferIndexing(true);
            exec("DELETE FROM QuestionStats");
            dropRelease();
            // The old bank's pictures stay until the end: the new one may show them again.
        }
        checkCancelled();
        storePictures(pictures, batch);
        storeStreamed(batch);
        requirePictures(batch, pictures);
        stored += batch.size();
        if (kept.isEmpty())
            continue;
        sqlite3_stmt *stmt = statement(InsertCounts).get();
        for (const Question &q : std::as_const(batch)) {
            const auto it = kept.constFind(identityHash(q));
            if (it == kept.cend())
                continue;
            ResetOnExit reset{stmt};
            sqlite3_bind_int64(stmt, 1, q.id);
            sqlite3_bind_int64(stmt, 2, it->shown);
            sqlite3_bind_int64(stmt, 3, it->correct);
            if (sqlite3_step(stmt) != SQLITE_DONE)
                fail(QStringLiteral("无法保存作答统计"));
            kept.erase(it); // a copy of it later in the bank starts from nothing
        }
    }
    if (!tx)
        return stored;
    exec("DELETE FROM Picture WHERE hash NOT IN (SELECT picture FROM Question WHERE picture IS NOT NULL)");
    if (!release.isEmpty()) {
        sqlite3_stmt *stmt = statement(WriteRelease).get();
        ResetOnExit reset{stmt};
        sqlite3_bind_blob(stmt, 1, release.constData(), int(release.size()), SQLITE_STATIC);
        if (sqlite3_step(stmt) != SQLITE_DONE)
            fail(QStringLiteral("无法保存题库版本"));
    }
    deferIndexing(false);
    checkCancelled(); // the last moment it can still be undone
    tx->commit();
    return stored;
}

void QuestionDb::dropRelease()
{
    sqlite3_stmt *stmt = statement(DeleteRelease).get();
    ResetOnExit reset{stmt};
    if (sqlite3_step(stmt) != SQLITE_DONE)
        fail(QStringLiteral("无法保存题库版本"));
}

QByteArray QuestionDb::readRelease()
{
    sqlite3_stmt *stmt = statement(SelectRelease).get();
    ResetOnExit reset{stmt};
    const int rc = sqlite3_step(stmt);
    if (rc == SQLITE_DONE)
        return {};
    if (rc != SQLITE_ROW)
        fail(QStringLiteral("无法读取题库版本"));
    const auto *bytes = static_cast<const char *>(sqlite3_column_blob(stmt, 0));
    return bytes ? QByteArray(bytes, sqlite3_column_bytes(stmt, 0)) : QByteArray();
}

bool QuestionDb::renewRelease(const QByteArray &held, const QByteArray &renewed)
{
    SqliteTransaction tx(m_db, "BEGIN IMMEDIATE", [this](const QString &what) { fail(what); });
    if (held.isEmpty() || renewed.isEmpty() || readRelease() != held)
        return false;
    sqlite3_stmt *stmt = statement(WriteRelease).get();
    ResetOnExit reset{stmt};
    sqlite3_bind_blob(stmt, 1, renewed.constData(), int(renewed.size()), SQLITE_STATIC);
    if (sqlite3_step(stmt) != SQLITE_DONE)
        fail(QStringLiteral("无法保存题库版本"));
    tx.commit();
    return true;
}

QHash<size_t, AnswerCounts> QuestionDb::readCountsByIdentity()
{
    sqlite3_stmt *stmt = statement(SelectIdentityCounts).get();
    ResetOnExit reset{stmt};
    QHash<size_t, AnswerCounts> counts;
    Question q;
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        AnswerCounts &c = counts[identityAt(stmt, m_utf16, q)]; // copies of one question: their counts together
        c.shown += sqlite3_column_int64(stmt, 7);
        c.correct += sqlite3_column_int64(stmt, 8);
    }
    if (rc != SQLITE_DONE)
        fail(QStringLiteral("无法读取作答统计"));
    return counts;
}

void QuestionDb::remove(qint64 id)
{
    SqliteTransaction tx(m_db, "BEGIN IMMEDIATE", [this](const QString &what) { fail(what); });
    dropRelease();
    const QByteArray picture = pictureOf(id);
    for (const int which : {int(DeleteOne), int(DeleteCounts)}) {
        sqlite3_stmt *stmt = statement(which).get();
        ResetOnExit reset{stmt};
        sqlite3_bind_int64(stmt, 1, id);
        if (sqlite3_step(stmt) != SQLITE_DONE)
            fail(QStringLiteral("无法删除题目"));
    }
    if (!picture.isEmpty())
        dropIfUnused(picture);
    tx.commit();
    const auto it = std::lower_bound(m_index.ids.begin(), m_index.ids.end(), id);
    if (m_index.valid && it != m_index.ids.end() && *it == id) {
        m_index.kinds.remove(it - m_index.ids.begin());
        m_index.ids.erase(it);
    }
}

void QuestionDb::removeAll()
{
    SqliteTransaction tx(m_db, "BEGIN IMMEDIATE", [this](const QString &what) { fail(what); });
    clearSearchIndex();
    {
        setSearchTriggers(false); // the index is empty already: nothing for them to do
        const auto triggersBack = qScopeGuard([this] { setSearchTriggers(true); });
        exec("DELETE FROM Question");
    }
    deferIndexing(false);
    exec("DELETE FROM QuestionStats");
    exec("DELETE FROM Picture");
    dropRelease();
    tx.commit();
    if (m_index.valid) {
        m_index.ids.clear();
        m_index.kinds.clear();
    }
}

QHash<qint64, AnswerCounts> QuestionDb::readCounts()
{
    sqlite3_stmt *stmt = statement(SelectCounts).get();
    ResetOnExit reset{stmt};
    QHash<qint64, AnswerCounts> counts;
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        const AnswerCounts c{sqlite3_column_int64(stmt, 1), sqlite3_column_int64(stmt, 2)};
        if (c.shown > 0)
            counts.insert(sqlite3_column_int64(stmt, 0), c);
    }
    if (rc != SQLITE_DONE)
        fail(QStringLiteral("无法读取作答统计"));
    return counts;
}

void QuestionDb::addAnswers(const QList<AnsweredQuestion> &answers)
{
    SqliteTransaction tx(m_db, "BEGIN IMMEDIATE", [this](const QString &what) { fail(what); });
    sqlite3_stmt *stmt = statement(AddAnswer).get();
    for (const AnsweredQuestion &answer : answers) {
        ResetOnExit reset{stmt};
        sqlite3_bind_int64(stmt, 1, answer.id);
        sqlite3_bind_int(stmt, 2, answer.correct ? 1 : 0);
        if (sqlite3_step(stmt) != SQLITE_DONE)
            fail(QStringLiteral("无法保存作答统计"));
    }
    tx.commit();
}

void QuestionDb::resetCounts()
{
    SqliteTransaction tx(m_db, "BEGIN IMMEDIATE", [this](const QString &what) { fail(what); });
    exec("DELETE FROM QuestionStats");
    tx.commit();
}

QSet<size_t> QuestionDb::identityHashes()
{
    sqlite3_stmt *stmt = statement(SelectIdentities).get();
    ResetOnExit reset{stmt};
    QSet<size_t> hashes;
    Question q;
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        hashes.insert(identityAt(stmt, m_utf16, q));
    }
    if (rc != SQLITE_DONE)
        fail(QStringLiteral("无法读取题目"));
    return hashes;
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
    SqliteTransaction snapshot(m_db, "BEGIN", [this](const QString &what) { fail(what); });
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
