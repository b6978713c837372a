#pragma once

// One pinyin composition, from the first letter to the text handed to the field: the
// letters typed, the characters picked so far for the syllables at their front, and the
// candidates for the rest, one page at a time. Plain state over PinyinDecoder, so the
// keyboard's input method stays a thin adapter and the composition is tested alone.

#include "../core/appexport.h"

#include <QString>
#include <QStringList>

class APP_EXPORT PinyinComposer
{
public:
    static constexpr int pageSize = 8;
    static inline const QString previousPage = QStringLiteral("◀");
    static inline const QString nextPage = QStringLiteral("▶");

    bool composing() const { return !m_letters.isEmpty() || !m_picked.isEmpty(); }
    // What the field shows underlined: the characters picked, then the letters left, split
    // into syllables.
    QString preedit() const;
    // The candidate bar: the page's candidates, with "◀" before them when an earlier page
    // exists and "▶" after them when a later one does.
    QStringList bar() const;
    int page() const { return m_page; }

    // A letter a to z (or "'" between syllables).
    void type(QChar letter);
    // Takes back the last letter; false when nothing was being composed.
    bool backspace();
    // A tap on the bar's entry `index`: turns the page, or picks a candidate. Answers the
    // text to hand to the field once every syllable has its characters, "" otherwise.
    QString choose(int index);
    // Ends the composition, answering what to hand to the field: the picked characters and
    // the first candidate for the rest (space), or the letters as they are (enter).
    QString commitBest();
    QString commitLetters();
    void reset();

private:
    void search();

    QString m_letters; // not yet turned into characters
    QString m_picked;  // characters picked for the syllables before them
    QStringList m_candidates;
    int m_page = 0;
};
