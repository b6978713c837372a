#include "questionexport.h"

#include "bankpicture.h"
#include "questiondbservice.h"
#include "workbookwriter.h"

#include <QBuffer>
#include <QCoro/QCoroFuture>
#include <QFile>
#include <QHash>
#include <QTemporaryDir>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>
#include <exception>
#include <optional>

namespace {

constexpr int columnCount = 9;
// The pictures: in column J, each floating over its question's row, which is made tall
// enough to show it; it moves and sizes with its cell, so that sorting or resizing the
// sheet keeps it with its question.
constexpr int pictureColumn = 9;
constexpr double pictureColumnWidth = 24;    // characters: 173 pixels
constexpr int pictureBoxWidth = 173 - 8;     // the picture inside, 4 pixels from each edge
constexpr double pictureRowPoints = 90;      // 120 pixels
constexpr int pictureBoxHeight = 120 - 8;

// The pictures of an export, each written once to a file of a temporary folder: the
// writer takes them by name and copies them into the workbook as it closes (given as
// memory, it would hold all of them until then).
class PictureFiles
{
public:
    explicit PictureFiles(QuestionExport::Pictures read)
        : m_read(std::move(read))
    {
    }
    // The file of a picture and its size in pixels; none when the bank has no such picture.
    std::optional<std::pair<QString, QSize>> file(const QByteArray &hash)
    {
        if (const auto known = m_files.constFind(hash); known != m_files.constEnd())
            return *known;
        const QByteArray data = m_read(hash);
        QBuffer buffer;
        buffer.setData(data);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer);
        const QSize size = reader.size();
        const QByteArray format = reader.format();
        if (data.isEmpty() || !size.isValid() || size.isEmpty() || (format != "png" && format != "jpeg"))
            return std::nullopt; // nothing the sheet could show
        if (!m_folder) {
            m_folder.emplace();
            if (!m_folder->isValid())
                WorkbookWriter::fail(QStringLiteral("无法创建临时文件夹：") + m_folder->errorString());
        }
        const QString path = m_folder->filePath(QString::fromLatin1(hash.toHex()) +
                                               (format == "png" ? QStringLiteral(".png") : QStringLiteral(".jpg")));
        QFile out(path);
        if (!out.open(QIODevice::WriteOnly) || out.write(data) != data.size())
            WorkbookWriter::fail(QStringLiteral("无法写入临时文件：") + out.errorString());
        out.close();
        m_files.insert(hash, {path, size});
        return std::pair{path, size};
    }

private:
    QuestionExport::Pictures m_read;
    std::optional<QTemporaryDir> m_folder; // made for the first picture
    QHash<QByteArray, std::pair<QString, QSize>> m_files;
};

// One picture into its row's cell in column J, scaled to fit the cell.
void insertPicture(lxw_worksheet *sheet, lxw_row_t row, const QString &file, const QSize &size)
{
    const double scale = std::min({1.0, double(pictureBoxWidth) / size.width(), double(pictureBoxHeight) / size.height()});
    lxw_image_options options{};
    options.x_offset = 4 + int((pictureBoxWidth - size.width() * scale) / 2);
    options.y_offset = 4 + int((pictureBoxHeight - size.height() * scale) / 2);
    options.x_scale = scale;
    options.y_scale = scale;
    options.object_position = LXW_OBJECT_MOVE_AND_SIZE;
    char description[] = "";
    options.description = description;
    const QByteArray name = QFile::encodeName(file);
    WorkbookWriter::check(
        worksheet_insert_image_opt(sheet, row, lxw_col_t(pictureColumn), name.constData(), &options));
}

// The sheet of the questions, into `workbook`; the pictures are read as their rows are
// written.
void fill(lxw_workbook *workbook, const QList<Question> &questions, PictureFiles &pictures)
{
    lxw_worksheet *sheet = workbook_add_worksheet(workbook, "题库");
    if (!sheet)
        WorkbookWriter::fail(QStringLiteral("无法创建工作表（临时文件夹不可写）"));
    lxw_format *bold = workbook_add_format(workbook);
    format_set_bold(bold);
    const double widths[columnCount] = {8, 10, 48, 20, 20, 20, 20, 10, 48};
    for (int c = 0; c < columnCount; ++c)
        worksheet_set_column(sheet, lxw_col_t(c), lxw_col_t(c), widths[c], nullptr);
    worksheet_set_column(sheet, lxw_col_t(pictureColumn), lxw_col_t(pictureColumn), pictureColumnWidth, nullptr);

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
        if (const auto file = q.picture.isEmpty() ? std::nullopt : pictures.file(q.picture)) {
            WorkbookWriter::check(worksheet_set_row(sheet, row, pictureRowPoints, nullptr));
            insertPicture(sheet, row, file->first, file->second);
        }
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

// The instructions: a title, then one row per heading and its text, wrapped.
void fillInstructions(lxw_workbook *workbook, const QList<std::pair<QString, QString>> &instructions)
{
    lxw_worksheet *sheet = workbook_add_worksheet(workbook, "填写说明");
    if (!sheet)
        WorkbookWriter::fail(QStringLiteral("无法创建工作表（临时文件夹不可写）"));
    lxw_format *title = workbook_add_format(workbook);
    format_set_bold(title);
    format_set_font_size(title, 14);
    lxw_format *heading = workbook_add_format(workbook);
    format_set_bold(heading);
    format_set_align(heading, LXW_ALIGN_VERTICAL_TOP);
    lxw_format *wrapped = workbook_add_format(workbook);
    format_set_text_wrap(wrapped);
    format_set_align(wrapped, LXW_ALIGN_VERTICAL_TOP);
    // Both columns fit a printed page; each row is as tall as its wrapped text (a sheet
    // program would not measure it: the file says nothing of the text's height).
    constexpr double textWidth = 72;       // characters of the default font
    constexpr qsizetype lineChars = 33;    // Chinese characters on one line of it
    WorkbookWriter::check(worksheet_set_column(sheet, 0, 0, 14, nullptr));
    WorkbookWriter::check(worksheet_set_column(sheet, 1, 1, textWidth, nullptr));
    // Printed one page wide, whatever the printer's margins.
    worksheet_fit_to_pages(sheet, 1, 0);
    WorkbookWriter::check(worksheet_write_string(sheet, 0, 0, "题库导入模板 · 填写说明", title));
    for (qsizetype i = 0; i < instructions.size(); ++i) {
        const auto row = lxw_row_t(i + 2);
        const qsizetype lines = (instructions[i].second.size() + lineChars - 1) / lineChars;
        WorkbookWriter::check(worksheet_set_row(sheet, row, 16.5 * double(std::max<qsizetype>(1, lines)) + 4, nullptr));
        WorkbookWriter::check(
            worksheet_write_string(sheet, row, 0, instructions[i].first.toUtf8().constData(), heading));
        WorkbookWriter::check(
            worksheet_write_string(sheet, row, 1, instructions[i].second.toUtf8().constData(), wrapped));
    }
}

QCoro::Task<ExportOutcome> writeInBackground(QString path, QList<Question> questions, QuestionExport::Pictures pictures,
                                             QList<std::pair<QString, QString>> instructions = {})
{
    auto writing = QtConcurrent::run([path = std::move(path), questions = std::move(questions), pictures,
                                      instructions = std::move(instructions)]() {
        ExportOutcome outcome;
        try {
            QuestionExport::writeWorkbook(path, questions, pictures, instructions);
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
                                      QStringLiteral("选项D"), QStringLiteral("答案"),  QStringLiteral("解析"),
                                      QStringLiteral("图片")};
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
             "A", "太平洋面积约 1.6 亿平方千米，约占地球海洋总面积的一半。"),
        make("2", QuestionType::multiple, "下列哪些属于可再生能源？",
             {QStringLiteral("太阳能"), QStringLiteral("风能"), QStringLiteral("煤炭"), QStringLiteral("水能")},
             "A;B;D", "太阳能、风能和水能都能不断得到补充；煤炭是化石能源，用掉就没有了。"),
        make("3", QuestionType::trueFalse, "在标准大气压下，水的沸点是 100 ℃。",
             {QStringLiteral("正确"), QStringLiteral("错误")}, "A",
             "在一个标准大气压下，纯水的沸点是 100 ℃；海拔越高气压越低，沸点也越低。"),
        [&make] {
            Question q = make("4", QuestionType::single, "图中交通标志的含义是？",
                              {QStringLiteral("禁止驶入"), QStringLiteral("禁止停车"), QStringLiteral("禁止鸣喇叭"),
                               QStringLiteral("限制速度")},
                              "A", "红底白横杠的圆形标志是「禁止驶入」：车辆不得从设这个标志的方向驶入。");
            q.picture = BankPictures::hashOf(templatePicture());
            return q;
        }(),
    };
}

QList<std::pair<QString, QString>> QuestionExport::templateInstructions()
{
    return {
        {QStringLiteral("怎样导入"),
         QStringLiteral("在「题库」工作表中从第 2 行起每行填一道题，保存后在管理后台用「Excel 导入」导入。"
                        "只读取第一个工作表，本说明页不会被导入；第 1 行是表头，C 列（题目）为空的行会被跳过。"
                        "示例中的 4 道题可以改写或删除。")},
        {QStringLiteral("A 列 序号"), QStringLiteral("题目的编号，任意文字，如 01；可留空。")},
        {QStringLiteral("B 列 题型"), QStringLiteral("单选题、多选题或判断题；也可写简称 单选、多选、判断。")},
        {QStringLiteral("C 列 题目"), QStringLiteral("题干，必填。")},
        {QStringLiteral("D–G 列 选项"),
         QStringLiteral("选项 A 到 D 的内容；C、D 可留空。判断题只填 A 和 B，通常 A 填“正确”、B 填“错误”。")},
        {QStringLiteral("H 列 答案"),
         QStringLiteral("单选题：一个字母 A 到 D。多选题：两个或更多字母，用分号隔开，如 A;C（也可用逗号）。"
                        "判断题：A（正确）或 B（错误），也可写 正确/错误、对/错、是/否、√/×、T/F、TRUE/FALSE；"
                        "其他写法的判断题不会被导入。答案字母对应的选项不能为空。")},
        {QStringLiteral("I 列 解析"), QStringLiteral("作答后展示给答题者的解释；可留空。")},
        {QStringLiteral("J 列 图片"),
         QStringLiteral("可选：把图片放在本题所在的行上（浮动在单元格上或嵌入单元格均可），每道题一张，"
                        "支持 PNG、JPEG、GIF 和 WebP。")},
    };
}

QByteArray QuestionExport::templatePicture()
{
    // A no-entry sign, drawn: a red disc with a white bar.
    QImage image(240, 240, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    image.setDotsPerMeterX(3780); // 96 dpi, as the bank's pictures
    image.setDotsPerMeterY(3780);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0xC8, 0x10, 0x2E));
        painter.drawEllipse(QRectF(8, 8, 224, 224));
        painter.setBrush(Qt::white);
        painter.drawRect(QRectF(44, 102, 152, 36));
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "png");
    return bytes;
}

void QuestionExport::writeWorkbook(const QString &path, const QList<Question> &questions, const Pictures &pictures,
                                   const QList<std::pair<QString, QString>> &instructions)
{
    // A sheet with pictures is kept in memory until it is closed: only then does the
    // writer place each picture within its row's height (row by row, it would take every
    // row as of the default height). A bank with pictures is a bank of hundreds or
    // thousands of questions, not of a hundred thousand.
    const bool withPictures = pictures && std::any_of(questions.cbegin(), questions.cend(),
                                                      [](const Question &q) { return !q.picture.isEmpty(); });
    PictureFiles files(withPictures ? pictures : Pictures([](const QByteArray &) { return QByteArray(); }));
    WorkbookWriter::write(path,
                          [&](lxw_workbook *workbook) {
                              fill(workbook, questions, files);
                              if (!instructions.isEmpty())
                                  fillInstructions(workbook, instructions);
                          },
                          withPictures ? WorkbookWriter::Rows::inMemory : WorkbookWriter::Rows::streamed);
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
    // Each picture is read from the bank while its row is written.
    auto writing = writeInBackground(std::move(path), std::move(questions), [](const QByteArray &hash) {
        return QuestionDbService::readPictureNow(hash, false);
    });
    co_return co_await writing;
}

QCoro::Task<ExportOutcome> QuestionExport::writeTemplate(QString path)
{
    auto writing = writeInBackground(
        std::move(path), templateQuestions(), [](const QByteArray &) { return templatePicture(); },
        templateInstructions());
    co_return co_await writing;
}
