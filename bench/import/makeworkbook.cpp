// Writes a question-bank workbook as a spreadsheet program would: header row, then
// `rows` questions of Chinese text in columns A to I, shared strings, deflated.
// Usage: bench_makeworkbook OUT.xlsx [ROWS=100000]

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>
#include <xlsxwriter.h>

namespace {

// Text with the statistics of prose: words of one to four characters from a
// vocabulary of a few thousand, drawn with a Zipf-like distribution, with commas.
class ProseGenerator
{
public:
    explicit ProseGenerator(unsigned seed)
        : m_rng(seed)
    {
        std::vector<char32_t> pool;
        for (char32_t c = 0x4E00; c < 0x4E00 + 3500; ++c)
            pool.push_back(c);
        std::shuffle(pool.begin(), pool.end(), m_rng);
        std::discrete_distribution<size_t> character(pool.size(), 0, double(pool.size()),
                                                     [](double x) { return 1.0 / (x + 1); });
        std::discrete_distribution<int> wordLength({20, 45, 20, 15});
        std::vector<double> weights;
        for (int i = 0; i < 6000; ++i) {
            std::string word;
            const int length = wordLength(m_rng) + 1;
            for (int k = 0; k < length; ++k)
                append(word, pool[character(m_rng)]);
            m_words.push_back(word);
            m_lengths.push_back(length);
            weights.push_back(1.0 / double(i + 1));
        }
        m_pick = std::discrete_distribution<size_t>(weights.begin(), weights.end());
    }

    std::string text(int minChars, int maxChars)
    {
        std::uniform_int_distribution<int> length(minChars, maxChars);
        std::uniform_int_distribution<int> clause(3, 6);
        std::string out;
        const int n = length(m_rng);
        int written = 0;
        int untilComma = clause(m_rng);
        while (written < n) {
            if (--untilComma == 0) {
                out += "，";
                ++written;
                untilComma = clause(m_rng);
                continue;
            }
            const size_t w = m_pick(m_rng);
            out += m_words[w];
            written += m_lengths[w];
        }
        return out;
    }

private:
    static void append(std::string &out, char32_t c)
    {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }

    std::mt19937 m_rng;
    std::vector<std::string> m_words;
    std::vector<int> m_lengths;
    std::discrete_distribution<size_t> m_pick;
};

} // namespace

int main(int argc, char **argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s OUT.xlsx [ROWS]\n", argv[0]);
        return 2;
    }
    const long rows = argc > 2 ? std::atol(argv[2]) : 100000;
    lxw_workbook *workbook = workbook_new(argv[1]);
    if (!workbook)
        return 1;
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
        const int kind = int(r % 3);
        worksheet_write_number(sheet, row, 0, double(r), nullptr);
        worksheet_write_string(sheet, row, 1, types[kind], nullptr);
        worksheet_write_string(sheet, row, 2, (prose.text(30, 60) + "？").c_str(), nullptr);
        if (kind == 2) {
            worksheet_write_string(sheet, row, 3, "正确", nullptr);
            worksheet_write_string(sheet, row, 4, "错误", nullptr);
            worksheet_write_string(sheet, row, 7, r % 2 ? "正确" : "错误", nullptr);
        } else {
            for (int c = 3; c <= 6; ++c)
                worksheet_write_string(sheet, row, lxw_col_t(c), prose.text(4, 16).c_str(), nullptr);
            const char *answer = kind == 0 ? singleAnswers[r % 4] : multiAnswers[r % 5];
            worksheet_write_string(sheet, row, 7, answer, nullptr);
        }
        worksheet_write_string(sheet, row, 8, prose.text(30, 70).c_str(), nullptr);
    }
    const lxw_error error = workbook_close(workbook);
    if (error != LXW_NO_ERROR) {
        std::fprintf(stderr, "cannot write %s: %s\n", argv[1], lxw_strerror(error));
        return 1;
    }
    return 0;
}
