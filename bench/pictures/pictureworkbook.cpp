// Writes the pictures benchmark's workbook: QUESTIONS questions (columns A to I as the
// import reads them), each with its own photograph of about KIB KiB floating over its row.
// The photographs are drawn (sky, hills, discs and grain, as a camera's picture is busy
// everywhere) a few at a time and made distinct by a comment segment: every one has its
// own bytes, so the import decodes and stores each of them.
// Usage: bench_pictureworkbook OUT.xlsx [QUESTIONS=2000] [KIB=1024]

#include "photos.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <xlsxwriter.h>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_pictureworkbook OUT.xlsx [QUESTIONS] [KIB]\n");
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    const int questions = argc > 2 ? std::max(1, atoi(argv[2])) : 2000;
    const int kib = argc > 3 ? std::max(16, atoi(argv[3])) : 1024;

    const QList<QByteArray> bases = BenchPhotos::make(8, kib * 1024);
    QTemporaryDir folder;
    lxw_workbook_options options{};
    options.constant_memory = LXW_FALSE; // pictures are placed by the rows' heights at close
    lxw_workbook *workbook = workbook_new_opt(QFile::encodeName(out).constData(), &options);
    lxw_worksheet *sheet = workbook_add_worksheet(workbook, "题库");
    const char *header[] = {"序号", "题型", "题目", "选项A", "选项B", "选项C", "选项D", "答案", "解析", "图片"};
    for (int c = 0; c < 10; ++c)
        worksheet_write_string(sheet, 0, lxw_col_t(c), header[c], nullptr);
    worksheet_set_column(sheet, 9, 9, 24, nullptr);
    qint64 total = 0;
    for (int i = 0; i < questions; ++i) {
        const auto row = lxw_row_t(i + 1);
        const QByteArray photo = BenchPhotos::distinct(bases[i % bases.size()], i);
        total += photo.size();
        const QString file = folder.filePath(QStringLiteral("p%1.jpg").arg(i));
        QFile f(file);
        if (!f.open(QIODevice::WriteOnly) || f.write(photo) != photo.size())
            return 1;
        f.close();
        worksheet_set_row(sheet, row, 90, nullptr);
        const QByteArray n = QByteArray::number(i + 1);
        worksheet_write_string(sheet, row, 0, n.constData(), nullptr);
        worksheet_write_string(sheet, row, 1, "单选题", nullptr);
        worksheet_write_string(sheet, row, 2, ("图中所示的景物位于哪一处展区？（第 " + n + " 题）").constData(), nullptr);
        worksheet_write_string(sheet, row, 3, "东区", nullptr);
        worksheet_write_string(sheet, row, 4, "西区", nullptr);
        worksheet_write_string(sheet, row, 5, "南区", nullptr);
        worksheet_write_string(sheet, row, 6, "北区", nullptr);
        worksheet_write_string(sheet, row, 7, "A", nullptr);
        worksheet_write_string(sheet, row, 8, "图中可见东区的标志性建筑。", nullptr);
        lxw_image_options image{};
        image.x_scale = 0.05;
        image.y_scale = 0.05;
        image.object_position = LXW_OBJECT_MOVE_AND_SIZE;
        char description[] = "";
        image.description = description;
        if (worksheet_insert_image_opt(sheet, row, 9, QFile::encodeName(file).constData(), &image) != LXW_NO_ERROR)
            return 1;
    }
    if (workbook_close(workbook) != LXW_NO_ERROR)
        return 1;
    std::printf("%d questions, %d distinct photographs, %.1f MB of pictures\n", questions, questions, total / 1048576.0);
    return 0;
}
