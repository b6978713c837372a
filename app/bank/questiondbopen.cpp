#include "questiondb.h"

#include "dberror.h"
#include "sqlitetransaction.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <sqlite3.h>

// Opening a bank file: checking that it is ours before anything is written to it.

namespace {

// The stored layout: one table, the id as its integer key, nine text columns in
// alphabetical order. New ids are assigned here (one above the largest present), not
// by SQLite, which picks a random free id once the largest possible one is taken.
constexpr const char *createTableSql = "CREATE TABLE IF NOT EXISTS Question ("
                                       " id INTEGER PRIMARY KEY,"
                                       " content TEXT, correctAnswer TEXT, explanation TEXT,"
                                       " optionA TEXT, optionB TEXT, optionC TEXT, optionD TEXT,"
                                       " seqNumber TEXT, type TEXT, picture BLOB)";

// The answer counts, one row per question that visitors have answered: a table of its
// own, added to a bank file that lacks it, so that banks written before it open as they
// were.
constexpr const char *createStatsSql = "CREATE TABLE IF NOT EXISTS QuestionStats ("
                                       " questionId INTEGER PRIMARY KEY,"
                                       " shown INTEGER NOT NULL DEFAULT 0,"
                                       " correct INTEGER NOT NULL DEFAULT 0)";

// The questions' pictures, by the hash that names them (see BankPicture); a question
// refers to one in its picture column. Added, like the counts, to a bank file that lacks
// them, which otherwise opens as it was.
constexpr const char *createPicturesSql = "CREATE TABLE IF NOT EXISTS Picture ("
                                          " hash BLOB PRIMARY KEY,"
                                          " data BLOB NOT NULL, thumb BLOB NOT NULL,"
                                          " width INTEGER NOT NULL, height INTEGER NOT NULL)";
constexpr const char *addPictureColumnSql = "ALTER TABLE Question ADD COLUMN picture BLOB";
// Which questions show a picture: only those are indexed, so a text-only bank pays nothing.
constexpr const char *createPictureIndexSql =
    "CREATE INDEX IF NOT EXISTS QuestionPicture ON Question (picture) WHERE picture IS NOT NULL";
// The signed statement of the published version the bank holds (see BankStatement), at
// most one row: written in the transaction that replaces the bank with that version, and
// removed by every other write to the questions, so that it never describes another bank.
constexpr const char *createReleaseSql = "CREATE TABLE IF NOT EXISTS BankRelease ("
                                         " id INTEGER PRIMARY KEY CHECK (id = 1),"
                                         " statement BLOB NOT NULL)";

const QStringList textColumns = {
    QStringLiteral("content"), QStringLiteral("correctAnswer"), QStringLiteral("explanation"),
    QStringLiteral("optionA"), QStringLiteral("optionB"),       QStringLiteral("optionC"),
    QStringLiteral("optionD"), QStringLiteral("seqNumber"),     QStringLiteral("type")};

QByteArray nativePath(const QString &path)
{
#ifdef Q_OS_WIN
    return path.toUtf8(); // SQLite takes UTF-8 file names on Windows
#else
    return QFile::encodeName(path);
#endif
}

} // namespace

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
    bool hasStats = false;
    bool hasPictures = false;
    bool hasRelease = false;
    QSet<QString> columns;
    bool idIsKey = false;
    {
        SqliteTransaction read(m_db, "BEGIN", [this](const QString &what) { fail(what); });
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
              " AND name NOT IN ('Question', 'QuestionStats', 'BankRelease', 'Picture', 'UsageRun', 'UsageTotals',"
              " 'QuestionSearch', 'QuestionSearch_data', 'QuestionSearch_idx', 'QuestionSearch_config',"
              " 'QuestionSearchBacklog', 'QuestionSearchMode')");
        if (step())
            foreignTables = sqlite3_column_int(stmt, 0);
        query("SELECT count(*) FROM sqlite_schema WHERE type = 'table' AND name = 'QuestionStats'");
        if (step())
            hasStats = sqlite3_column_int(stmt, 0) > 0;
        query("SELECT count(*) FROM sqlite_schema WHERE type = 'table' AND name = 'BankRelease'");
        if (step())
            hasRelease = sqlite3_column_int(stmt, 0) > 0;
        query("SELECT count(*) FROM sqlite_schema WHERE type = 'table' AND name = 'Picture'");
        if (step())
            hasPictures = sqlite3_column_int(stmt, 0) > 0;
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

    const bool hasPictureColumn = columns.contains(QStringLiteral("picture"));
    if (!hasTable || appId == 0) {
        SqliteTransaction create(m_db, "BEGIN IMMEDIATE", [this](const QString &what) { fail(what); });
        exec(createTableSql);
        if (hasTable && !hasPictureColumn)
            exec(addPictureColumnSql);
        exec(createStatsSql);
        exec(createReleaseSql);
        exec(createPicturesSql);
        exec(createPictureIndexSql);
        exec(QByteArray("PRAGMA application_id = " + QByteArray::number(applicationId)).constData());
        create.commit();
    } else if (!hasStats || !hasRelease || !hasPictures || !hasPictureColumn) {
        SqliteTransaction add(m_db, "BEGIN IMMEDIATE", [this](const QString &what) { fail(what); });
        exec(createStatsSql);
        exec(createReleaseSql);
        if (!hasPictureColumn)
            exec(addPictureColumnSql);
        exec(createPicturesSql);
        exec(createPictureIndexSql);
        add.commit();
    }
    sqlite3_stmt *encoding = nullptr;
    if (sqlite3_prepare_v2(m_db, "PRAGMA encoding", -1, &encoding, nullptr) == SQLITE_OK &&
        sqlite3_step(encoding) == SQLITE_ROW)
        m_utf16 = qstrcmp(reinterpret_cast<const char *>(sqlite3_column_text(encoding, 0)), "UTF-16le") == 0 &&
                  QSysInfo::ByteOrder == QSysInfo::LittleEndian;
    sqlite3_finalize(encoding);
    registerFunctions();
    // QUIZMOOR_SEARCH_INDEX=0: the bank is opened as on a SQLite without FTS5 (no index
    // made; every search reads every question), for measuring what the index costs.
    if (qEnvironmentVariable("QUIZMOOR_SEARCH_INDEX") != QLatin1String("0"))
        prepareSearch();
    // The run log's own troubles leave the bank usable (UsageLog::problem).
    m_usage = std::make_unique<UsageLog>(m_db, m_path);
}
