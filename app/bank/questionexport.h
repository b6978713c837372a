#pragma once

#include "question.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <utility>

// How an export (or the template) ended.
struct ExportOutcome
{
    bool written = false;
    qsizetype count = 0; // questions written
    QString error;       // why the file could not be written, for the notice and the log
};

// Writes the bank back out as a workbook in the layout the import reads: the header row,
// then one row per question in columns A to I (seqNumber, type, content, options A to D,
// answer, explanation), every cell as text so that "007" stays "007", and its picture
// floating over its row in column J (moving and sizing with the cell). The file at the
// target path is replaced only by a complete workbook: it is written beside the target
// under a temporary name and renamed over it, and nothing is left behind on failure.
class QuestionExport
{
public:
    // The bytes of a picture by its hash (empty when there is none).
    using Pictures = std::function<QByteArray(const QByteArray &hash)>;

    // The header row's texts.
    static const QStringList &header();
    // One filled example of each of the three types and one with a picture, as the
    // template shows them.
    static QList<Question> templateQuestions();
    // The template's second sheet, "填写说明", which the import never reads: how to fill
    // each column, as (heading, text) rows.
    static QList<std::pair<QString, QString>> templateInstructions();
    // The template's picture (a traffic sign, drawn), as a PNG file would hold it.
    static QByteArray templatePicture();

    // Synchronous (call it off the UI thread). Throws std::runtime_error with a text
    // fit for an operator when the file cannot be written.
    // `instructions`, when given, go to a second sheet "填写说明" (the import reads only
    // the first).
    static void writeWorkbook(const QString &path, const QList<Question> &questions, const Pictures &pictures = {},
                              const QList<std::pair<QString, QString>> &instructions = {});

    // The whole bank in id order, read on the database thread and written on a pool
    // thread. Completes on the calling thread; never throws.
    static QCoro::Task<ExportOutcome> exportBank(QString path);
    // The header and the four examples, and the instructions on a sheet of their own.
    static QCoro::Task<ExportOutcome> writeTemplate(QString path);
};
