#include "questionimport.h"

#include "questiondbservice.h"
#include "xlsx/xlsxreader.h"

#include <QCoro/QCoroFuture>
#include <QPromise>
#include <thread>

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

std::optional<Question> QuestionImport::questionFromRow(SheetRow &&row)
{
    if (row.number == 1)
        return std::nullopt; // the header, whatever it holds
    // Cells are moved out, not copied; a missing one is the empty text. Most cells
    // need no trimming: only a space at either end calls for it.
    const qsizetype width = row.cells.size();
    QString *cells = row.cells.data();
    auto cell = [cells, width](int column) -> QString {
        if (column >= width || cells[column].isEmpty())
            return QStringLiteral("");
        QString &text = cells[column];
        const auto spaceAtEnd = [](QChar c) { return c.unicode() <= 0x20 || (c.unicode() >= 0x80 && c.isSpace()); };
        if (!spaceAtEnd(text.front()) && !spaceAtEnd(text.back()))
            return std::move(text);
        return std::move(text).trimmed();
    };
    Question q;
    q.content = cell(2);
    if (q.content.isEmpty())
        return std::nullopt;
    q.seqNumber = cell(0);
    q.type = cell(1);
    q.optionA = cell(3);
    q.optionB = cell(4);
    q.optionC = cell(5);
    q.optionD = cell(6);
    q.correctAnswer = cell(7);
    q.explanation = cell(8);
    if (kindOf(q.type) == QuestionKind::trueFalse) {
        if (q.correctAnswer == u"正确")
            q.correctAnswer = QStringLiteral("A");
        else if (q.correctAnswer == u"错误")
            q.correctAnswer = QStringLiteral("B");
    }
    return q;
}

namespace {

// How the reading ended: the questions handed over, or the reason it failed.
struct Decoded
{
    qsizetype count = 0;
    QString error;
    bool failed = false;
    bool unordered = false; // read again, rows sorted first
};

// The database stopped taking questions: the reading ends early.
struct StoppedByDatabase
{
};

Decoded decode(const QString &path, XlsxReader::Order order, QuestionQueue &queue, ImportProgress *progress)
{
    Decoded decoded;
    if (progress)
        progress->rowsRead.store(0, std::memory_order_relaxed);
    try {
        XlsxReader::readFirstSheet(path, QuestionImport::columns, XlsxReader::Xml::fast, order, [&](SheetRow &&row) {
            if (progress)
                progress->rowsRead.fetch_add(1, std::memory_order_relaxed);
            std::optional<Question> question = QuestionImport::questionFromRow(std::move(row));
            if (!question)
                return;
            ++decoded.count;
            if (!queue.add(std::move(*question)))
                throw StoppedByDatabase{};
        });
        queue.finish();
    } catch (const SheetRowsUnordered &) {
        decoded.unordered = true;
        queue.fail({});
    } catch (const StoppedByDatabase &) {
        queue.fail({}); // the database's own failure is the one reported
    } catch (const std::exception &e) {
        decoded.error = QString::fromUtf8(e.what());
        decoded.failed = true;
        queue.fail(decoded.error);
    }
    return decoded;
}

// One reading of the workbook into one write transaction.
QCoro::Task<std::pair<Decoded, QString>> readAndStore(QString path, XlsxReader::Order order, qsizetype *stored,
                                                      std::shared_ptr<ImportProgress> progress)
{
    auto queue = std::make_shared<QuestionQueue>();
    auto storing = QuestionDbService().saveQuestionStream(queue);

    // A thread of its own rather than the shared pool: while the database waits for
    // this reading, the reading must never wait for a free pool thread.
    QPromise<Decoded> promise;
    QFuture<Decoded> decoding = promise.future();
    std::thread([promise = std::move(promise), path, order, queue, progress]() mutable {
        promise.start();
        promise.addResult(decode(path, order, *queue, progress.get()));
        promise.finish();
    }).detach();
    const Decoded decoded = co_await decoding;
    decoding = {};

    QString storeError;
    try {
        *stored = co_await storing;
    } catch (const DbError &e) {
        storeError = QString::fromUtf8(e.what());
    }
    co_return std::pair{decoded, storeError};
}

} // namespace

QCoro::Task<ImportOutcome> QuestionImport::importWorkbook(const QString &path,
                                                          std::shared_ptr<ImportProgress> progress)
{
    using Status = ImportOutcome::Status;
    // Rows go to the database as the sheet lists them. A sheet that lists them out of
    // order (rare, and not what spreadsheet programs write) is read again and sorted
    // first; the first reading's transaction is rolled back.
    qsizetype stored = 0;
    auto first = readAndStore(path, XlsxReader::Order::asWritten, &stored, progress);
    auto [decoded, storeError] = co_await first;
    if (decoded.unordered) {
        auto second = readAndStore(path, XlsxReader::Order::byNumber, &stored, progress);
        std::tie(decoded, storeError) = co_await second;
    }

    if (decoded.failed)
        co_return ImportOutcome{Status::couldNotParse, 0, decoded.error};
    if (decoded.count == 0)
        co_return ImportOutcome{Status::noValidRows, 0, {}};
    if (!storeError.isEmpty())
        co_return ImportOutcome{Status::couldNotParse, 0, storeError};
    co_return ImportOutcome{Status::imported, stored, {}};
}
