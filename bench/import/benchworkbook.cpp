/*
 * Fills one worksheet through libxlsxwriter, a header and then the numbered questions, cycling
 * through three question types with generated prose. The file itself is written when the workbook
 * is closed, so most write errors surface there.
 */
#include "benchworkbook.h"

#include "../common/prose.h"

#include <xlsxwriter.h>

std::string writeBenchWorkbook(const std::string &path, long rows)
{
    lxw_workbook *workbook = workbook_new(path.c_str());
    if (!workbook)
        return "cannot create " + path;
    lxw_worksheet *sheet = workbook_add_worksheet(workbook, "题库");
    const char *header[] = {"序号", "题型", "题目", "选项A", "选项B", "选项C", "选项D", "答案", "解析"};
    for (int c = 0; c < 9; ++c)
        worksheet_write_string(sheet, 0, lxw_col_t(c), header[c], nullptr);

    ProseGenerator prose(20240611);
    const char *types[] = {"单选题", "多选题", "判断题"};
    const char *singleAnswers[] = {"A", "B", "C", "D"};
    const char *multiAnswers[] = {"A;C", "B;D", "A;B;C", "A,B", "C；D"};
    for (long r = 1; r <= rows; ++r) {
        const lxw_row_t row = lxw_row_t(r);
        // Rows start at 1, so row 1 is multiple choice, row 2 true/false and row 3 single choice.
        const int kind = int(r % 3);
        worksheet_write_number(sheet, row, 0, double(r), nullptr);
        worksheet_write_string(sheet, row, 1, types[kind], nullptr);
        worksheet_write_string(sheet, row, 2, (prose.text(34, 68) + "？").c_str(), nullptr);
        // True/false rows leave options C and D blank and answer with the option's text, not its
        // letter.
        if (kind == 2) {
            worksheet_write_string(sheet, row, 3, "正确", nullptr);
            worksheet_write_string(sheet, row, 4, "错误", nullptr);
            worksheet_write_string(sheet, row, 7, r % 2 ? "正确" : "错误", nullptr);
        } else {
            for (int c = 3; c <= 6; ++c)
                worksheet_write_string(sheet, row, lxw_col_t(c), prose.text(4, 16).c_str(), nullptr);
            // Row 4 takes multiAnswers[4], whose separator is a full-width semicolon; the list
            // mixes separators.
            const char *answer = kind == 0 ? singleAnswers[r % 4] : multiAnswers[r % 5];
            worksheet_write_string(sheet, row, 7, answer, nullptr);
        }
        worksheet_write_string(sheet, row, 8, prose.text(36, 84).c_str(), nullptr);
    }
    // Closing also frees the workbook, even on failure, so neither return below has anything to
    // release.
    const lxw_error error = workbook_close(workbook);
    if (error != LXW_NO_ERROR)
        return "cannot write " + path + ": " + lxw_strerror(error);
    return {};
}
