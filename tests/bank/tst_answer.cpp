#include "bank/answer.h"
#include "bank/question.h"
#include "testhome.h"

#include <QtTest>

class TestAnswer : public QObject
{
    Q_OBJECT

private slots:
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
        QTest::newRow("true/false other word") << trueFalse << "对"
                                               << "对";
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
};

QUIZMOOR_TEST_MAIN(TestAnswer)
#include "tst_answer.moc"
