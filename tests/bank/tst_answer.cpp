/*
 * Checks, table by table, how a question's stored answer text is read: how it is normalized for
 * its question type, which words stand for true or false, and which answers are reported as a
 * problem. Each slot ending in _data fills a table, and Qt Test runs the slot without that ending
 * once per row, so the column names and types in one must match the QFETCH and QTEST calls in the
 * other. Rows share no state, so a new case needs only a new row.
 */
#include "bank/answer.h"
#include "bank/question.h"
#include "testhome.h"

#include <QtTest>

class TestAnswer : public QObject
{
    Q_OBJECT

private slots:
    // Only the multiple type is split at separators, sorted and joined again with ";". A single
    // answer is just trimmed, so "A;C" stays as it is and is left for checkAnswer to refuse.
    void normalizes_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("expected");

        const QString single = QuestionType::single;
        const QString multiple = QuestionType::multiple;
        const QString trueFalse = QuestionType::trueFalse;

        QTest::newRow("single trimmed") << single << "  B \t"
                                        << "B";
        QTest::newRow("single keeps case") << single << "b"
                                           << "b";
        QTest::newRow("single keeps separators") << single << "A;C"
                                                 << "A;C";
        QTest::newRow("multi fullwidth comma") << multiple << "C，A"
                                               << "A;C";
        QTest::newRow("multi semicolon") << multiple << "A;C"
                                         << "A;C";
        QTest::newRow("multi comma") << multiple << "A,C"
                                     << "A;C";
        QTest::newRow("multi reversed") << multiple << "C,A"
                                        << "A;C";
        QTest::newRow("multi fullwidth semicolon") << multiple << "A；C"
                                                   << "A;C";
        // Takes all four separators at once: the pieces are trimmed, the empty ones between
        // adjacent separators dropped, and D, B, A, C sorted into "A;B;C;D".
        QTest::newRow("multi mixed, spaces, empties") << multiple << " D ；;B ,, A，C "
                                                      << "A;B;C;D";
        QTest::newRow("multi one letter") << multiple << " C "
                                          << "C";
        QTest::newRow("multi only separators") << multiple << ";，"
                                               << "";
        QTest::newRow("true/false 正确") << trueFalse << "正确"
                                         << "A";
        QTest::newRow("true/false 错误 trimmed") << trueFalse << " 错误 "
                                                 << "B";
        QTest::newRow("true/false letter") << trueFalse << "B"
                                           << "B";
        // Normalizing turns only the stored words 正确 and 错误 into letters here. 对 stays 对, although
        // trueFalseLetter below takes it as A, and checkAnswer then reports it as notTrueFalse.
        QTest::newRow("true/false other word") << trueFalse << "对"
                                               << "对";
        // With a type that is not the true/false one, 正确 is trimmed but not turned into A.
        QTest::newRow("other type keeps 正确") << "单选"
                                               << " 正确 "
                                               << "正确";
        QTest::newRow("other type keeps order") << ""
                                                << "C,A"
                                                << "C,A";
    }

    void normalizes()
    {
        QFETCH(QString, type);
        QFETCH(QString, stored);
        QFETCH(QString, expected);
        QCOMPARE(normalizeAnswer(type, stored), expected);
    }

    // The true/false words the import and the editor take as A or B.
    void trueFalseWords_data()
    {
        QTest::addColumn<QString>("word");
        QTest::addColumn<QString>("letter"); // empty: not a true/false word
        // Case, full-width forms and white space around the word make no difference.
        const char *const asTrue[] = {"A", "a", "Ａ", "正确", " 对 ", "是", "√", "✓", "✔", "T", "t", "Ｔ", "TRUE",
                                      "True", "ｔｒｕｅ", "Y", "yes"};
        const char *const asFalse[] = {"B", "b", "错误", "错", "否", "×", "✗", "✘", "X", "x", "F", "ｆ", "FALSE",
                                       "false", "N", "No"};
        for (const char *w : asTrue)
            QTest::newRow(w) << QString::fromUtf8(w) << "A";
        for (const char *w : asFalse)
            QTest::newRow(w) << QString::fromUtf8(w) << "B";
        // The whole word must match: 不对 contains 对 and "TRUEE" contains "TRUE", yet neither
        // counts, and a space inside 正 确 is not removed. The empty word gets the row name "empty"
        // so that it can be told apart in the output.
        for (const char *w : {"", "C", "1", "0", "对错", "不对", "TRUEE", "正 确", "A;B"})
            QTest::newRow(w[0] ? w : "empty") << QString::fromUtf8(w) << "";
    }
    void trueFalseWords()
    {
        QFETCH(QString, word);
        QTEST(trueFalseLetter(word), "letter");
    }

    // The one rule for an answer a visitor can get right. Options: A and B hold text, C
    // is empty, D is none.
    void checksAnswers_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<int>("problem");
        QTest::addColumn<QString>("letter");
        const QString s = QuestionType::single, m = QuestionType::multiple, t = QuestionType::trueFalse;
        using P = AnswerProblem;
        // The problem travels as an int, so the enum needs no registration as a meta type. The
        // letter stays empty unless a row names the option at fault.
        auto row = [](const char *name, const QString &type, const char *answer, P problem, const char *letter = "") {
            QTest::newRow(name) << type << QString::fromUtf8(answer) << int(problem) << QString::fromUtf8(letter);
        };
        row("single", s, " B ", P::none);
        row("single, empty", s, "  ", P::empty);
        row("single, two letters", s, "A;B", P::notLetters);
        row("single, lower case", s, "a", P::notLetters);
        row("single, E", s, "E", P::notLetters);
        row("single, empty option", s, "C", P::emptyOption, "C");
        row("single, no option", s, "D", P::emptyOption, "D");
        row("multiple", m, "B，A", P::none);
        // Repeats count once: "A；B,A，B" comes down to A and B, which is enough, while "A;A" below
        // comes down to one letter and is too few.
        row("multiple, repeated pair", m, "A；B,A，B", P::none);
        row("multiple, one letter", m, "A", P::tooFewLetters);
        row("multiple, one letter twice", m, "A;A", P::tooFewLetters);
        // Both options are unusable; C is reported because the letters are looked at in sorted
        // order, not as stored.
        row("multiple, empty option first", m, "D,C", P::emptyOption, "C");
        // Separators alone normalize to an empty answer, but the problem is notLetters; empty is
        // kept for text that is blank as stored.
        row("multiple, only separators", m, ";；", P::notLetters);
        row("multiple, joined letters", m, "AB", P::notLetters);
        row("multiple, empty", m, "", P::empty);
        row("true/false A", t, "A", P::none);
        row("true/false stored word", t, "错误", P::none);
        row("true/false 对", t, "对", P::notTrueFalse);
        row("true/false C", t, "C", P::notTrueFalse);
        row("true/false empty", t, "", P::empty);
        row("other type, any answer", "问答", "X", P::none);
        row("other type, empty", "问答", " ", P::empty);
    }
    void checksAnswers()
    {
        QFETCH(QString, type);
        QFETCH(QString, answer);
        // optionD is left unset, which gives the "none" case beside the empty text of optionC.
        Question q;
        q.type = type;
        q.optionA = QStringLiteral("甲");
        q.optionB = QStringLiteral("乙");
        q.optionC = QStringLiteral("");
        q.correctAnswer = answer;
        const AnswerCheck check = checkAnswer(q);
        QTEST(int(check.problem), "problem");
        // A null letter made into a QString would be a string of one null character, not equal to
        // the empty text in the column, so it is mapped by hand.
        QTEST(check.letter.isNull() ? QString() : QString(check.letter), "letter");
        // The shortcuts must agree with the full check: valid exactly when there is no problem,
        // and a problem text exactly when there is one.
        QCOMPARE(answerIsValid(q), check.problem == AnswerProblem::none);
        QCOMPARE(answerProblemText(check).isEmpty(), check.valid());
    }
};

QUIZMOOR_TEST_MAIN(TestAnswer)
#include "tst_answer.moc"
