#include "questionimport.h"

#include "answer.h"
#include "importpictures.h"
#include "questiondbservice.h"
#include "xlsx/sharedstringtable.h"
#include "xlsx/xlsxreader.h"

#include <QCoro/QCoroFuture>
#include <QMutex>
#include <QPromise>
#include <QWaitCondition>
#include <atomic>
#include <thread>
#include <vector>

QString ImportOutcome::title() const
{
    switch (status) {
    case Status::imported:
        return QStringLiteral("导入成功");
    case Status::noValidRows:
        return QStringLiteral("提示");
    case Status::couldNotParse:
    case Status::notStored:
        break;
    }
    return QStringLiteral("导入失败");
}

QString ImportOutcome::message() const
{
    switch (status) {
    case Status::imported:
        switch (mode) {
        case ImportMode::append:
            break;
        case ImportMode::skipExisting:
            if (count == 0)
                return QStringLiteral("题库中已有工作簿的全部 ") + QString::number(skippedExisting) +
                       QStringLiteral(" 道题目，没有新题目导入");
            return QStringLiteral("已导入 ") + QString::number(count) + QStringLiteral(" 道新题目，跳过题库中已有的 ") +
                   QString::number(skippedExisting) + QStringLiteral(" 道");
        case ImportMode::replace:
            return QStringLiteral("题库已替换为工作簿中的 ") + QString::number(count) +
                   QStringLiteral(" 道题目，未改动的题目保留作答统计");
        }
        return QStringLiteral("已成功导入 ") + QString::number(count) + QStringLiteral(" 道题目");
    case Status::noValidRows:
        return QStringLiteral("未在 Excel 中找到有效题目数据");
    case Status::notStored:
        return QStringLiteral("无法写入题库，请检查磁盘空间和题库文件");
    case Status::couldNotParse:
        break;
    }
    return QStringLiteral("文件解析失败，请确保是标准的 .xlsx 文件");
}

QString ImportNote::key(Reason reason)
{
    switch (reason) {
    case Reason::noContent:
        return QStringLiteral("noContent");
    case Reason::unknownType:
        return QStringLiteral("unknownType");
    case Reason::trueFalseAnswer:
        return QStringLiteral("trueFalseAnswer");
    case Reason::answerWithoutOption:
        return QStringLiteral("answerWithoutOption");
    case Reason::duplicate:
        return QStringLiteral("duplicate");
    case Reason::pictureUnreadable:
        return QStringLiteral("pictureUnreadable");
    case Reason::extraPicture:
        return QStringLiteral("extraPicture");
    case Reason::pictureWithoutQuestion:
        break;
    }
    return QStringLiteral("pictureWithoutQuestion");
}

QString ImportNote::label(Reason reason)
{
    switch (reason) {
    case Reason::noContent:
        return QStringLiteral("题目内容为空，已跳过");
    case Reason::unknownType:
        return QStringLiteral("题型无法识别");
    case Reason::trueFalseAnswer:
        return QStringLiteral("判断题答案无法识别，已跳过");
    case Reason::answerWithoutOption:
        return QStringLiteral("答案有问题");
    case Reason::duplicate:
        return QStringLiteral("重复的题目");
    case Reason::pictureUnreadable:
        return QStringLiteral("图片无法读取");
    case Reason::extraPicture:
        return QStringLiteral("同一行有多张图片");
    case Reason::pictureWithoutQuestion:
        break;
    }
    return QStringLiteral("图片不在题目行上");
}

QString ImportReport::conversionText() const
{
    QStringList parts;
    if (shortTypes > 0)
        parts << QStringLiteral("简写题型 %1 行").arg(shortTypes);
    if (trueFalseWords > 0)
        parts << QStringLiteral("判断题答案词 %1 行").arg(trueFalseWords);
    if (parts.isEmpty())
        return QString();
    return parts.join(QStringLiteral("、")) + QStringLiteral("已按标准写法导入");
}

void ImportReport::add(ImportNote note)
{
    ++counts[int(note.reason)];
    notes.append(std::move(note));
}

QuestionImport::RowChecker::RowChecker(QSet<size_t> bank, bool skipBankCopies)
    : m_bank(std::move(bank))
    , m_skipBankCopies(skipBankCopies)
{
}

QuestionImport::RowChecker::Verdict QuestionImport::RowChecker::check(const Question &q, int row,
                                                                     ImportReport &report)
{
    const size_t identity = identityHash(q);
    if (m_skipBankCopies && m_bank.contains(identity))
        return Verdict::bankCopy;
    using Reason = ImportNote::Reason;
    auto note = [&](Reason reason, QString text) { report.add({row, reason, std::move(text)}); };
    const QuestionKind kind = kindOf(q.type);
    if (kind == QuestionKind::other) {
        note(Reason::unknownType, q.type.isEmpty() ? QStringLiteral("题型为空，应为单选题、多选题或判断题")
                                                   : QString(QStringLiteral("题型「") + q.type +
                                                             QStringLiteral("」不是单选题、多选题或判断题")));
    } else {
        // The rule the editor and the bank tab apply too, worded for a sheet's cell.
        const AnswerCheck answer = checkAnswer(q);
        switch (answer.problem) {
        case AnswerProblem::none:
            break;
        case AnswerProblem::notTrueFalse:
            note(Reason::trueFalseAnswer, QStringLiteral("跳过：判断题答案「") + q.correctAnswer +
                                              QStringLiteral("」不是 A（正确）或 B（错误）"));
            return Verdict::refused;
        case AnswerProblem::empty:
            if (kind == QuestionKind::trueFalse) {
                note(Reason::trueFalseAnswer, QStringLiteral("跳过：判断题没有答案，应为 A（正确）或 B（错误）"));
                return Verdict::refused;
            }
            note(Reason::answerWithoutOption, QStringLiteral("答案为空"));
            break;
        case AnswerProblem::notLetters:
            note(Reason::answerWithoutOption,
                 QStringLiteral("答案「") + q.correctAnswer + QStringLiteral("」不是选项字母 A 到 D"));
            break;
        case AnswerProblem::emptyOption:
            note(Reason::answerWithoutOption,
                 QStringLiteral("答案中的 ") + answer.letter + QStringLiteral(" 对应的选项为空"));
            break;
        case AnswerProblem::tooFewLetters:
            note(Reason::answerWithoutOption,
                 QStringLiteral("多选题答案「") + q.correctAnswer + QStringLiteral("」不足两个不同的选项字母"));
            break;
        }
    }
    if (m_bank.contains(identity)) {
        note(Reason::duplicate, QStringLiteral("与题库中已有的题目重复"));
    } else {
        // One lookup: a new entry starts at 0, which is no row number.
        int &earlier = m_rows[identity];
        if (earlier != 0)
            note(Reason::duplicate, QStringLiteral("与第 ") + QString::number(earlier) + QStringLiteral(" 行的题目重复"));
        else
            earlier = row;
    }
    return Verdict::store;
}

namespace {

// The full type a short one stands for ("单选" as the bank tab's badges say it); none
// for any other text.
const QString *fullType(const QString &type)
{
    if (type.size() != 2)
        return nullptr;
    if (type == u"单选")
        return &QuestionType::single;
    if (type == u"多选")
        return &QuestionType::multiple;
    if (type == u"判断")
        return &QuestionType::trueFalse;
    return nullptr;
}

} // namespace

std::optional<Question> QuestionImport::questionFromRow(SheetRow &&row, ImportReport *conversions)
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
        // No white space lies above U+3000: CJK text never asks QChar.
        const auto spaceAtEnd = [](QChar c) {
            return c.unicode() <= 0x20 || (c.unicode() >= 0x80 && c.unicode() <= 0x3000 && c.isSpace());
        };
        // Read through a const view: front() and back() of a shared text would copy it.
        if (!spaceAtEnd(std::as_const(text).front()) && !spaceAtEnd(std::as_const(text).back()))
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
    if (const QString *full = fullType(q.type)) {
        q.type = *full;
        if (conversions)
            ++conversions->shortTypes;
    }
    if (kindOf(q.type) == QuestionKind::trueFalse && q.correctAnswer != u"A" && q.correctAnswer != u"B") {
        if (QString letter = trueFalseLetter(q.correctAnswer); !letter.isEmpty()) {
            // 正确/错误 are the documented words: converting them is nothing to mention.
            if (conversions && q.correctAnswer != u"正确" && q.correctAnswer != u"错误")
                ++conversions->trueFalseWords;
            q.correctAnswer = std::move(letter);
        }
    }
    return q;
}

QList<Question> QuestionImport::readQuestions(const QString &path)
{
    QList<Question> questions;
    XlsxReader::readFirstSheet(path, columns, XlsxReader::Xml::fast, XlsxReader::Order::byNumber,
                               [&questions](SheetRow &&row) {
                                   if (std::optional<Question> question = questionFromRow(std::move(row)))
                                       questions.append(std::move(*question));
                               });
    return questions;
}

namespace {

// How the reading ended: the questions handed over, or the reason it failed.
struct Decoded
{
    qsizetype count = 0;
    qsizetype skippedExisting = 0;
    QString error;
    bool failed = false;
    bool unordered = false; // read again, rows sorted first
    ImportReport report;
};

// The database stopped taking questions: the reading ends early.
struct StoppedByDatabase
{
};

// A row with something in it (not only white space).
bool holdsAnything(const SheetRow &row)
{
    for (const QString &cell : row.cells) {
        for (QChar c : cell) {
            if (!c.isSpace())
                return true;
        }
    }
    return false;
}

// What the bank holds already, as identity hashes: read on the database thread while
// the workbook is read, and handed over once, to be waited for where it is needed.
class BankHashes
{
public:
    void set(QSet<size_t> hashes, QSet<QByteArray> pictures)
    {
        const QMutexLocker lock(&m_mutex);
        m_hashes = std::move(hashes);
        m_pictures = std::move(pictures);
        m_ready.store(true);
        m_changed.wakeAll();
    }
    void fail()
    {
        const QMutexLocker lock(&m_mutex);
        m_failed = true;
        m_ready.store(true);
        m_changed.wakeAll();
    }
    bool ready() const { return m_ready.load(); }
    // The hashes (shared, not copied), waiting for them; none when they could not be read.
    std::optional<QSet<size_t>> get()
    {
        QMutexLocker lock(&m_mutex);
        while (!m_ready.load())
            m_changed.wait(&m_mutex);
        if (m_failed)
            return std::nullopt;
        return m_hashes;
    }
    // The hashes of the pictures the bank holds, waiting for them.
    std::optional<QSet<QByteArray>> pictures()
    {
        QMutexLocker lock(&m_mutex);
        while (!m_ready.load())
            m_changed.wait(&m_mutex);
        if (m_failed)
            return std::nullopt;
        return m_pictures;
    }

private:
    QMutex m_mutex;
    QWaitCondition m_changed;
    std::atomic<bool> m_ready{false};
    bool m_failed = false;
    QSet<size_t> m_hashes;
    QSet<QByteArray> m_pictures;
};

// A row read before the bank's hashes came in, held back until they are there.
struct HeldRow
{
    int number;
    bool filled;
    std::optional<Question> question;
    std::optional<BankPicture> picture;
    QList<ImportNote> pictureNotes;
};

Decoded decode(const QString &path, XlsxReader::Order order, QuestionQueue &queue, SharedStringTable &strings,
               ImportProgress *progress, BankHashes &bank, bool skipBankCopies)
{
    Decoded decoded;
    std::optional<QuestionImport::RowChecker> checker;
    std::vector<HeldRow> held;
    auto takeBank = [&] {
        std::optional<QSet<size_t>> hashes = bank.get();
        if (!hashes)
            throw StoppedByDatabase{}; // the reading of the bank failed: that is what is reported
        checker.emplace(std::move(*hashes), skipBankCopies);
    };
    auto handle = [&](HeldRow &&row) {
        bool skipped = false;
        if (!row.question) {
            if (row.filled)
                decoded.report.add({row.number, ImportNote::Reason::noContent, QStringLiteral("跳过：题目内容为空")});
        } else if (const auto verdict = checker->check(*row.question, row.number, decoded.report);
                   verdict != QuestionImport::RowChecker::Verdict::store) {
            if (verdict == QuestionImport::RowChecker::Verdict::bankCopy)
                ++decoded.skippedExisting;
            skipped = true;
        } else {
            ++decoded.count;
            const bool added = row.picture ? queue.add(std::move(*row.question), std::move(*row.picture))
                                           : queue.add(std::move(*row.question));
            if (!added)
                throw StoppedByDatabase{};
        }
        // A row the bank holds already is not imported: what its own pictures were says
        // nothing then; pictures of rows before it without a question still do.
        for (ImportNote &note : row.pictureNotes) {
            if (!skipped || note.row != row.number)
                decoded.report.add(std::move(note));
        }
    };
    auto handleHeld = [&] {
        for (HeldRow &row : held)
            handle(std::move(row));
        held = {};
    };
    auto pass = [&](HeldRow &&row) {
        if (!checker) {
            if (!bank.ready()) {
                held.push_back(std::move(row));
                return;
            }
            takeBank();
            handleHeld();
        }
        handle(std::move(row));
    };
    // The pictures, when the workbook places any: rows then wait for theirs, in order.
    WorkbookPictures located;
    std::optional<ImportPictures> pictures;
    const ImportPictures::Handler passPictured = [&](ImportPictures::Row &&row) {
        pass({row.number, row.filled, std::move(row.question), std::move(row.picture), std::move(row.notes)});
    };
    if (progress) {
        progress->rowsRead.store(0, std::memory_order_relaxed);
        progress->picturesRead.store(0, std::memory_order_relaxed);
    }
    try {
        XlsxReader::readFirstSheet(path, QuestionImport::columns, XlsxReader::Xml::fast, order, [&](SheetRow &&row) {
            if (progress)
                progress->rowsRead.fetch_add(1, std::memory_order_relaxed);
            const int number = row.number;
            const bool filled = number > 1 && holdsAnything(row);
            if (!located.isEmpty()) {
                if (!pictures) {
                    pictures.emplace(path, located, [&bank] {
                        std::optional<QSet<QByteArray>> stored = bank.pictures();
                        if (!stored)
                            throw StoppedByDatabase{};
                        return std::move(*stored);
                    });
                }
                const QList<CellPicture> cells = std::move(row.pictures);
                pictures->add(number, filled, QuestionImport::questionFromRow(std::move(row), &decoded.report), cells);
                if (progress)
                    progress->picturesRead.store(pictures->picturesRead(), std::memory_order_relaxed);
                pictures->deliver(passPictured, false);
                return;
            }
            pass({number, filled, QuestionImport::questionFromRow(std::move(row), &decoded.report), std::nullopt, {}});
        }, &strings, &located);
        if (pictures) {
            pictures->deliver(passPictured, true);
            for (ImportNote &note : pictures->leftOver())
                decoded.report.add(std::move(note));
        } else if (!located.isEmpty()) {
            // Pictures, but no row at all: each of them is on no question's row.
            ImportPictures none(path, located, [] { return QSet<QByteArray>(); });
            for (ImportNote &note : none.leftOver())
                decoded.report.add(std::move(note));
        }
        if (!checker) {
            takeBank();
            handleHeld();
        }
        queue.finish();
        if (!located.isEmpty()) {
            // Notes about pictures come as their rows are found: put them in row order.
            std::stable_sort(decoded.report.notes.begin(), decoded.report.notes.end(),
                             [](const ImportNote &a, const ImportNote &b) { return a.row < b.row; });
        }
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
                                                      std::shared_ptr<ImportProgress> progress,
                                                      std::shared_ptr<BankHashes> bank, ImportMode mode,
                                                      std::optional<BankReplacement> replace)
{
    const bool skipBankCopies = mode == ImportMode::skipExisting;
    // The questions borrow the texts of the shared strings from their table rather than
    // copying them: the queue keeps the table alive until the last one is stored.
    auto strings = std::make_shared<SharedStringTable>(SharedStringTable::Texts::lent);
    auto queue = std::make_shared<QuestionQueue>(strings);
    auto storing = replace ? QuestionDbService().replaceBankStream(queue, replace->release, replace->cancelled)
                           : QuestionDbService().saveQuestionStream(queue);

    // A thread of its own rather than the shared pool: while the database waits for
    // this reading, the reading must never wait for a free pool thread.
    QPromise<Decoded> promise;
    QFuture<Decoded> decoding = promise.future();
    std::thread([promise = std::move(promise), path, order, queue, strings, progress, bank, skipBankCopies]() mutable {
        promise.start();
        promise.addResult(decode(path, order, *queue, *strings, progress.get(), *bank, skipBankCopies));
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

namespace {

// Rows go to the database as the sheet lists them. A sheet that lists them out of order
// (rare, and not what spreadsheet programs write) is read again and sorted first; the
// first reading's transaction is rolled back.
QCoro::Task<ImportOutcome> importInto(QString path, std::shared_ptr<ImportProgress> progress, ImportMode mode,
                                      std::optional<BankReplacement> replace)
{
    // A replacement chosen here (not a published version) carries no statement.
    if (mode == ImportMode::replace && !replace)
        replace = BankReplacement{};
    using Status = ImportOutcome::Status;
    // What the bank holds already, to note copies of it: read while the workbook is (asked
    // for before the write, which waits for the rows). A replacement notes none: the
    // workbook is the whole new bank.
    auto bank = std::make_shared<BankHashes>();
    std::optional<QCoro::Task<QSet<size_t>>> hashing;
    if (!replace)
        hashing.emplace(QuestionDbService().identityHashes());
    // The pictures it holds, to take rather than prepare again.
    auto picturing = QuestionDbService().pictureHashes();
    qsizetype stored = 0;
    auto first = readAndStore(path, XlsxReader::Order::asWritten, &stored, progress, bank, mode, replace);
    QString readError;
    try {
        QSet<size_t> hashes;
        if (hashing)
            hashes = co_await *hashing;
        bank->set(std::move(hashes), co_await picturing);
    } catch (const DbError &e) {
        readError = QString::fromUtf8(e.what());
        bank->fail();
    }
    auto [decoded, storeError] = co_await first;
    if (!readError.isEmpty())
        co_return ImportOutcome{Status::notStored, 0, readError, {}};
    if (decoded.unordered) {
        auto second = readAndStore(path, XlsxReader::Order::byNumber, &stored, progress, bank, mode, replace);
        std::tie(decoded, storeError) = co_await second;
    }

    if (decoded.failed)
        co_return ImportOutcome{Status::couldNotParse, 0, decoded.error, {}};
    if (decoded.count == 0 && decoded.skippedExisting == 0)
        co_return ImportOutcome{Status::noValidRows, 0, {}, std::move(decoded.report), mode};
    if (!storeError.isEmpty())
        co_return ImportOutcome{Status::notStored, 0, storeError, {}, mode};
    co_return ImportOutcome{Status::imported, stored, {}, std::move(decoded.report), mode, decoded.skippedExisting};
}

} // namespace

QCoro::Task<ImportOutcome> QuestionImport::importWorkbook(QString path, std::shared_ptr<ImportProgress> progress,
                                                          ImportMode mode)
{
    auto importing = importInto(path, std::move(progress), mode, std::nullopt);
    co_return co_await importing;
}

QCoro::Task<ImportOutcome> QuestionImport::replaceBank(QString path, BankReplacement replacement)
{
    auto importing = importInto(path, nullptr, ImportMode::replace, std::move(replacement));
    co_return co_await importing;
}
