/*
 * Makes filler text from a seed. The constructor builds a vocabulary once, and text() then strings
 * words from it together, counting characters and not bytes. Both draw on the same random engine,
 * so a repeatable result needs the same seed and the same calls in the same order.
 */
#pragma once

#include <algorithm>
#include <random>
#include <string>
#include <vector>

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
        // One interval per character, each weighted at its midpoint: the first gets 1/1.5, the
        // second 1/2.5, so early pool entries dominate. The shuffle above decides which characters
        // those are.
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
            // The count drops before the test, so a draw of 3 gives two words and then a comma.
            if (--untilComma == 0) {
                out += "，";
                ++written;
                untilComma = clause(m_rng);
                continue;
            }
            const size_t w = m_pick(m_rng);
            out += m_words[w];
            // The last word is not cut: with n = 34 and 33 written, a four-character word ends at
            // 37.
            written += m_lengths[w];
        }
        return out;
    }

private:
    static void append(std::string &out, char32_t c)
    {
        // Three-byte UTF-8, right only for U+0800 to U+FFFF, which holds the whole pool: U+4E00
        // becomes E4 B8 80.
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }

    std::mt19937 m_rng;
    std::vector<std::string> m_words;
    std::vector<int> m_lengths;
    std::discrete_distribution<size_t> m_pick;
};
