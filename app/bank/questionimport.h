#pragma once

#include "question.h"
#include "xlsx/sheetparser.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QHash>
#include <QSet>
#include <QList>
#include <QString>
#include <atomic>
#include <memory>
#include <optional>

// A sheet row that was skipped, or stored with an answer no visitor can get right or as
// a copy of another question.
struct ImportNote
{
    enum class Reason {
        noContent,           // skipped: column C is empty (rows with no cell at all are not noted)
        unknownType,         // stored: the type is none of the three
        trueFalseAnswer,     // refused: a true/false answer that is neither A/B nor a true/false word
        answerWithoutOption, // stored: an answer letter naming an empty option, or no letter A to D
        duplicate,           // stored: type, content and options as in the bank or an earlier row
        pictureUnreadable,   // stored without its picture: the picture cannot be read or decoded
        extraPicture,        // a second picture of a question's row: not stored
        pictureWithoutQuestion, // a picture on the header, on a row without a question or on no row
    };
    static constexpr int reasonCount = 8;

    int row = 0; // as the spreadsheet shows it (the header is row 1); 0: the sheet as a whole
    Reason reason = Reason::noContent;
    // What an operator reads: "跳过：题目内容为空", "题型「单选」不是单选题、多选题或判断题", ...
    QString text;

    // Not stored (the others are stored and only noted).
    bool skipped() const { return skipped(reason); }
    static bool skipped(Reason reason) { return reason == Reason::noContent || reason == Reason::trueFalseAnswer; }
    // A stable name for scripts ("noContent", "unknownType", ...).
    static QString key(Reason reason);
    // What the counts call them ("内容为空（已跳过）", "题型无法识别", ...).
    static QString label(Reason reason);
};

// Every note of one import in row order, and the counts per reason.
struct ImportReport
{
    QList<ImportNote> notes;
    qsizetype counts[ImportNote::reasonCount] = {};
    // Rows written the short way and taken as the full form: a type "单选", "多选" or
    // "判断"; a true/false answer such as "对", "×" or "T" (see trueFalseLetter()).
    qsizetype shortTypes = 0;
    qsizetype trueFalseWords = 0;

    void add(ImportNote note);
    qsizetype count(ImportNote::Reason reason) const { return counts[int(reason)]; }
    // Nothing noted and nothing converted.
    bool isEmpty() const { return notes.isEmpty() && shortTypes == 0 && trueFalseWords == 0; }
    // "简写题型 3 行、判断题答案词 2 行已按标准写法导入"; empty when nothing was converted.
    QString conversionText() const;
};

// What an import does with the bank: adds every question of the workbook, adds only those
// the bank does not hold yet (same type, content and options), or replaces the whole bank
// (questions left unchanged keep their answer counts).
enum class ImportMode { append, skipExisting, replace };

// How an import of a workbook ended.
struct ImportOutcome
{
    // notStored: the workbook was read, but the bank could not be read or written (a full
    // disk, a damaged or locked bank file): nothing was stored.
    enum class Status { imported, noValidRows, couldNotParse, notStored };

    Status status = Status::couldNotParse;
    qsizetype count = 0; // questions stored
    QString detail;      // why it could not be read or stored, for the log
    ImportReport report; // what happened to the rows that were not plain questions
    ImportMode mode = ImportMode::append;
    qsizetype skippedExisting = 0; // rows left out as the bank holds them (skipExisting)

    // The notice shown for it: "导入成功" / "提示" / "导入失败" and its message.
    QString title() const;
    QString message() const;
};

// A replacement of the whole bank: the statement of the published version it becomes
// (empty for a local replacement), and a flag that, set before the commit, leaves the bank
// as it was.
struct BankReplacement
{
    QByteArray release;
    std::shared_ptr<std::atomic<bool>> cancelled;
};

// How far a running import has read, for a progress display on another thread.
struct ImportProgress
{
    std::atomic<qint64> rowsRead{0};     // sheet rows read so far, the header included
    std::atomic<qint64> picturesRead{0}; // pictures of questions read so far
};

// Turns the first worksheet of an .xlsx workbook into new questions and appends them
// to the bank in one write: row 1 is the header; columns A to I are seqNumber, type,
// content, options A to D, answer and explanation; rows without content (column C)
// are skipped; the short types "单选"/"多选"/"判断" are taken as the full ones, and
// true/false answers written as words ("正确", "对", "×", "T", ...) become "A"/"B"; a
// true/false answer that is still neither is refused. A question's picture is
// the first one (by column) floating over its row or placed in one of its cells; it is
// decoded and stored afresh (see BankPictures), and one that cannot be read leaves the
// question without a picture and a note in the report.
class QuestionImport
{
public:
    static constexpr int columns = 9;

    // The question of a sheet row, or none for the header and rows without content. The
    // short forms it takes as the full ones are counted into `conversions` when given.
    static std::optional<Question> questionFromRow(SheetRow &&row, ImportReport *conversions = nullptr);

    // Notes what is wrong with the questions of an import, row by row: answers that no
    // visitor can get right, unknown types, and copies of questions already in the bank
    // (handed in as identity hashes) or of earlier rows.
    class RowChecker
    {
    public:
        // With `skipBankCopies`, a copy of a bank question is left out without a note.
        explicit RowChecker(QSet<size_t> bank = {}, bool skipBankCopies = false);
        enum class Verdict {
            store,    // stored, perhaps with notes
            bankCopy, // left out: a copy of a bank question being skipped
            refused,  // left out with a note: no visitor could ever be right on it
        };
        Verdict check(const Question &question, int row, ImportReport &report);

    private:
        QSet<size_t> m_bank;
        bool m_skipBankCopies = false;
        QHash<size_t, int> m_rows; // identity hash -> first row
    };

    // The questions of a workbook in row order, as the import would store them, for tools
    // that only read it (no bank is opened). Synchronous; throws XlsxError when the
    // workbook cannot be read.
    static QList<Question> readQuestions(const QString &path);

    // The whole import. The workbook is read on threads of its own, and its questions
    // go to the database thread while it is read, all in one write transaction: they
    // are all stored, or none. Completes on the calling thread. `progress`, when given,
    // counts the rows as they are read.
    static QCoro::Task<ImportOutcome> importWorkbook(QString path,
                                                     std::shared_ptr<ImportProgress> progress = nullptr,
                                                     ImportMode mode = ImportMode::append);
    // The same reading, but the workbook's questions replace the whole bank in the one
    // transaction (QuestionDbService::replaceBankStream): a bank published for many
    // stations. Copies within the workbook are stored and noted as the import does.
    static QCoro::Task<ImportOutcome> replaceBank(QString path, BankReplacement replacement = {});
};
