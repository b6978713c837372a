/*
 * Each change to the letters leads to search(), which asks PinyinDecoder for new candidates and
 * returns to the first page. Picks move text from m_letters to m_picked until no letters are left;
 * the finished text is copied out before reset() empties everything.
 */
#include "pinyincomposer.h"

#include "pinyindecoder.h"

QString PinyinComposer::preedit() const
{
    return m_picked + PinyinDecoder::spelled(m_letters);
}

QStringList PinyinComposer::bar() const
{
    QStringList out;
    if (m_page > 0)
        out << previousPage;
    out << m_candidates.mid(m_page * pageSize, pageSize);
    if ((m_page + 1) * pageSize < m_candidates.size())
        out << nextPage;
    return out;
}

void PinyinComposer::type(QChar letter)
{
    m_letters += letter.toLower();
    search();
}

bool PinyinComposer::backspace()
{
    if (!m_letters.isEmpty()) {
        m_letters.chop(1);
    } else if (!m_picked.isEmpty()) {
        m_picked.clear(); // the picks go back to letters no more: start the word again
    } else {
        return false;
    }
    search();
    return true;
}

// The index counts positions in bar(), arrows included, so the bar is built again here and must
// still match the one tapped.
QString PinyinComposer::choose(int index)
{
    const QStringList shown = bar();
    if (index < 0 || index >= shown.size())
        return {};
    const bool hasPrevious = m_page > 0;
    if (hasPrevious && index == 0) {
        --m_page;
        return {};
    }
    // The last check proves that a later page exists, so the final entry is the arrow and not a
    // candidate.
    if (index == shown.size() - 1 && shown.constLast() == nextPage && (m_page + 1) * pageSize < m_candidates.size()) {
        ++m_page;
        return {};
    }
    const QString candidate = shown.at(index);
    // The candidate takes one syllable per character from the front of the letters.
    const int taken = PinyinDecoder::lettersOfSyllables(m_letters, int(candidate.size()));
    m_picked += candidate;
    // If "nihao" is split as ni'hao, picking one character takes 2 letters and leaves "hao";
    // picking two takes all.
    m_letters = taken >= m_letters.size() ? QString() : m_letters.mid(taken);
    // A separator left at the front has no syllable before it any more.
    while (m_letters.startsWith(u'\''))
        m_letters.remove(0, 1);
    if (!m_letters.isEmpty()) {
        search();
        if (!m_candidates.isEmpty())
            return {};
        m_picked += m_letters; // letters nothing matches go in as they are
    }
    const QString text = m_picked;
    reset();
    return text;
}

QString PinyinComposer::commitBest()
{
    // Without candidates the letters themselves go in, so nothing typed is lost.
    QString text = m_picked + (m_candidates.isEmpty() ? m_letters : m_candidates.constFirst());
    reset();
    return text;
}

QString PinyinComposer::commitLetters()
{
    QString text = m_picked + m_letters;
    reset();
    return text;
}

void PinyinComposer::reset()
{
    m_letters.clear();
    m_picked.clear();
    m_candidates.clear();
    m_page = 0;
}

void PinyinComposer::search()
{
    m_page = 0;
    m_candidates = m_letters.isEmpty() ? QStringList() : PinyinDecoder::candidates(m_letters);
}
