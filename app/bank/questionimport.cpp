#include "questionimport.h"

#include "questiondbservice.h"
#include "xlsx/xlsxreader.h"

#include <QCoro/QCoroFuture>
#include <QtConcurrent/QtConcurrentRun>

QString ImportOutcome::title() const
{
    switch (status) {
    case Status::imported:
        return QStringLiteral("导入成功");
    case Status::noValidRows:
        return QStringLiteral("提示");
    case Status::couldNotParse:
        break;
    }
    return QStringLiteral("导入失败");
}

QString ImportOutcome::message() const
{
    switch (status) {
    case Status::imported:
        return QStringLiteral("已成功导入 ") + QString::number(count) + QStringLiteral(" 道题目");
    case Status::noValidRows:
        return QStringLiteral("未在 Excel 中找到有效题目数据");
    case Status::couldNotParse:
        break;
    }
    return QStringLiteral("文件解析失败，请确保是标准的 .xlsx 文件");
}

QList<Question> QuestionImport::questionsFromRows(QList<SheetRow> rows)
{
    QList<Question> questions;
    questions.reserve(rows.size());
    for (SheetRow &row : rows) {
        if (row.number == 1)
            continue; // the header, whatever it holds
        QStringList &cells = row.cells;
        auto cell = [&cells](int column) -> QString {
            if (column >= cells.size())
                return QStringLiteral("");
            const QString text = std::move(cells[column]).trimmed();
            return text.isNull() ? QStringLiteral("") : text;
        };
        Question q;
        q.content = cell(2);
        if (q.content.isEmpty())
            continue;
        q.seqNumber = cell(0);
        q.type = cell(1);
        q.optionA = cell(3);
        q.optionB = cell(4);
        q.optionC = cell(5);
        q.optionD = cell(6);
        q.correctAnswer = cell(7);
        q.explanation = cell(8);
        if (q.type == QuestionType::trueFalse) {
            if (q.correctAnswer == u"正确")
                q.correctAnswer = QStringLiteral("A");
            else if (q.correctAnswer == u"错误")
                q.correctAnswer = QStringLiteral("B");
        }
        questions.append(std::move(q));
        cells = QStringList(); // the texts live on in the question; free the row now
    }
    return questions;
}

QList<Question> QuestionImport::readQuestions(const QString &path)
{
    return questionsFromRows(XlsxReader::readFirstSheet(path, columns));
}

namespace {
struct Decoded
{
    QList<Question> questions;
    QString error;
    bool failed = false;
};
} // namespace

QCoro::Task<ImportOutcome> QuestionImport::importWorkbook(const QString &path)
{
    auto decoding = QtConcurrent::run([path]() -> Decoded {
        try {
            return {readQuestions(path), {}, false};
        } catch (const std::exception &e) {
            return {{}, QString::fromUtf8(e.what()), true};
        }
    });
    Decoded decoded = co_await decoding;
    decoding = {}; // the questions are ours alone: stored without a copy
    if (decoded.failed)
        co_return ImportOutcome{ImportOutcome::Status::couldNotParse, 0, decoded.error};
    if (decoded.questions.isEmpty())
        co_return ImportOutcome{ImportOutcome::Status::noValidRows, 0, {}};

    const qsizetype count = decoded.questions.size();
    try {
        auto saving = QuestionDbService().saveQuestions(std::move(decoded.questions));
        co_await saving;
    } catch (const DbError &e) {
        co_return ImportOutcome{ImportOutcome::Status::couldNotParse, 0, QString::fromUtf8(e.what())};
    }
    co_return ImportOutcome{ImportOutcome::Status::imported, count, {}};
}
