#include "questionexport.h"

#include "questiondbservice.h"
#include "workbookwriter.h"

#include <QCoro/QCoroFuture>
#include <QtConcurrent/QtConcurrentRun>
#include <exception>

namespace {

constexpr int columnCount = 9;

// The sheet of the questions, into `workbook`.
void fill(lxw_workbook *workbook, const QList<Question> &questions)
{
    lxw_worksheet *sheet = workbook_add_worksheet(workbook, "题库");
    if (!sheet)
        WorkbookWriter::fail(QStringLiteral("无法创建工作表（临时文件夹不可写）"));
    lxw_format *bold = workbook_add_format(workbook);
    format_set_bold(bold);
    const double widths[columnCount] = {8, 10, 48, 20, 20, 20, 20, 10, 48};
    for (int c = 0; c < columnCount; ++c)
        worksheet_set_column(sheet, lxw_col_t(c), lxw_col_t(c), widths[c], nullptr);

    const QStringList &header = QuestionExport::header();
    for (int c = 0; c < header.size(); ++c)
        worksheet_write_string(sheet, 0, lxw_col_t(c), header[c].toUtf8().constData(), bold);

    QByteArray utf8;
    for (qsizetype i = 0; i < questions.size(); ++i) {
        const Question &q = questions[i];
        const QString *cells[columnCount] = {
            &q.seqNumber, &q.type, &q.content, &q.optionA, &q.optionB,
            q.optionC ? &*q.optionC : nullptr, q.optionD ? &*q.optionD : nullptr, &q.correctAnswer,
            q.explanation ? &*q.explanation : nullptr};
        const auto row = lxw_row_t(i + 1);
        for (int c = 0; c < columnCount; ++c) {
            if (!cells[c] || cells[c]->isEmpty())
                continue; // an empty cell reads back as the empty text
            utf8 = cells[c]->toUtf8();
            const lxw_error error = worksheet_write_string(sheet, row, lxw_col_t(c), utf8.constData(), nullptr);
            if (error == LXW_ERROR_MAX_STRING_LENGTH_EXCEEDED)
                WorkbookWriter::fail(QStringLiteral("第 %1 行的文本超过 Excel 单元格的上限（32767 个字符）").arg(i + 2));
            WorkbookWriter::check(error);
        }
    }
}

QCoro::Task<ExportOutcome> writeInBackground(QString path, QList<Question> questions)
{
    auto writing = QtConcurrent::run([path = std::move(path), questions = std::move(questions)]() {
        ExportOutcome outcome;
        try {
            QuestionExport::writeWorkbook(path, questions);
            outcome.written = true;
            outcome.count = questions.size();
        } catch (const std::exception &e) {
            outcome.error = QString::fromUtf8(e.what());
        }
        return outcome;
    });
    const ExportOutcome outcome = co_await writing;
    co_return outcome;
}

} // namespace

const QStringList &QuestionExport::header()
{
    static const QStringList texts = {QStringLiteral("序号"),  QStringLiteral("题型"),  QStringLiteral("题目"),
                                      QStringLiteral("选项A"), QStringLiteral("选项B"), QStringLiteral("选项C"),
                                      QStringLiteral("选项D"), QStringLiteral("答案"),  QStringLiteral("解析")};
    return texts;
}

QList<Question> QuestionExport::templateQuestions()
{
    auto make = [](const char *seq, const QString &type, const char *content, QStringList options,
                   const char *answer, const char *explanation) {
        Question q;
        q.seqNumber = QString::fromUtf8(seq);
        q.type = type;
        q.content = QString::fromUtf8(content);
        q.optionA = options.value(0);
        q.optionB = options.value(1);
        q.optionC = options.value(2);
        q.optionD = options.value(3);
        q.correctAnswer = QString::fromUtf8(answer);
        q.explanation = QString::fromUtf8(explanation);
        return q;
    };
    return {
        make("1", QuestionType::single, "世界上面积最大的海洋是哪一个？",
             {QStringLiteral("太平洋"), QStringLiteral("大西洋"), QStringLiteral("印度洋"), QStringLiteral("北冰洋")},
             "A", "单选题：答案填一个字母 A 到 D。太平洋约占地球海洋面积的一半。"),
        make("2", QuestionType::multiple, "下列哪些属于可再生能源？",
             {QStringLiteral("太阳能"), QStringLiteral("风能"), QStringLiteral("煤炭"), QStringLiteral("水能")},
             "A;B;D", "多选题：答案填两个或更多字母，用分号隔开。煤炭是化石能源，不可再生。"),
        make("3", QuestionType::trueFalse, "在标准大气压下，水的沸点是 100 ℃。",
             {QStringLiteral("正确"), QStringLiteral("错误")}, "A",
             "判断题：选项 A 填“正确”、B 填“错误”，答案填 A（正确）或 B（错误）。"),
    };
}

void QuestionExport::writeWorkbook(const QString &path, const QList<Question> &questions)
{
    WorkbookWriter::write(path, [&questions](lxw_workbook *workbook) { fill(workbook, questions); });
}

QCoro::Task<ExportOutcome> QuestionExport::exportBank(QString path)
{
    QList<Question> questions;
    try {
        auto reading = QuestionDbService().getAllQuestions();
        questions = co_await reading;
    } catch (const std::exception &e) {
        co_return ExportOutcome{false, 0, QString::fromUtf8(e.what())};
    }
    auto writing = writeInBackground(std::move(path), std::move(questions));
    co_return co_await writing;
}

QCoro::Task<ExportOutcome> QuestionExport::writeTemplate(QString path)
{
    auto writing = writeInBackground(std::move(path), templateQuestions());
    co_return co_await writing;
}
