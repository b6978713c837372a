#pragma once

#include "question.h"
#include "xlsx/sheetparser.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <atomic>
#include <memory>
#include <optional>

// How an import of a workbook ended.
struct ImportOutcome
{
    enum class Status { imported, noValidRows, couldNotParse };

    Status status = Status::couldNotParse;
    qsizetype count = 0; // questions stored
    QString detail;      // why it could not be read or stored, for the log

    // The notice shown for it: "导入成功" / "提示" / "导入失败" and its message.
    QString title() const;
    QString message() const;
};

// How far a running import has read, for a progress display on another thread.
struct ImportProgress
{
    std::atomic<qint64> rowsRead{0}; // sheet rows read so far, the header included
};

// Turns the first worksheet of an .xlsx workbook into new questions and appends them
// to the bank in one write: row 1 is the header; columns A to I are seqNumber, type,
// content, options A to D, answer and explanation; rows without content (column C)
// are skipped; true/false answers "正确"/"错误" become "A"/"B".
class QuestionImport
{
public:
    static constexpr int columns = 9;

    // The question of a sheet row, or none for the header and rows without content.
    static std::optional<Question> questionFromRow(SheetRow &&row);

    // The whole import. The workbook is read on threads of its own, and its questions
    // go to the database thread while it is read, all in one write transaction: they
    // are all stored, or none. Completes on the calling thread. `progress`, when given,
    // counts the rows as they are read.
    static QCoro::Task<ImportOutcome> importWorkbook(const QString &path,
                                                     std::shared_ptr<ImportProgress> progress = nullptr);
};
