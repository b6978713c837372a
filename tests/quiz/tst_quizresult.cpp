/*
 * Checks the arithmetic of a quiz score without any user interface. Each case builds a QuizResult
 * from right answers, total and pass rate, then compares its percentage and verdict with worked
 * figures. The same object also gives the number shown while a ring fills, so that number is
 * followed from progress 0 to 1 and must end on the percentage. Extreme pass rates and an empty
 * run cover the ends of the range.
 */
#include "quiz/quizresult.h"
#include "testhome.h"

#include <QGuiApplication>
#include <QTest>
#include <limits>

class TestQuizResult : public QObject
{
    Q_OBJECT

private slots:
    void figures_data()
    {
        QTest::addColumn<int>("correct");
        QTest::addColumn<int>("total");
        QTest::addColumn<qint64>("passRate");
        QTest::addColumn<int>("percent");
        QTest::addColumn<bool>("passed");

        QTest::newRow("6/10 at 60 passes on the mark") << 6 << 10 << qint64(60) << 60 << true;
        QTest::newRow("5/10 at 60 fails") << 5 << 10 << qint64(60) << 50 << false;
        // 200 / 3 is 66.67, cut to 66, so a rate of 66 is met and 67 on the next row is not.
        // Rounding up would let both pass.
        QTest::newRow("2/3 at 66 passes") << 2 << 3 << qint64(66) << 66 << true;
        QTest::newRow("2/3 at 67 fails") << 2 << 3 << qint64(67) << 66 << false;
        QTest::newRow("29/100 at 29 passes exactly") << 29 << 100 << qint64(29) << 29 << true;
        QTest::newRow("time out: 3/10") << 3 << 10 << qint64(60) << 30 << false;
        QTest::newRow("all right") << 7 << 7 << qint64(100) << 100 << true;
        QTest::newRow("nothing right at 0") << 0 << 4 << qint64(0) << 0 << true;
        // Even a perfect run stays below 101, so it fails.
        QTest::newRow("unclamped rate above 100") << 10 << 10 << qint64(101) << 100 << false;
    }
    void figures()
    {
        QFETCH(int, correct);
        QFETCH(int, total);
        QFETCH(qint64, passRate);
        QFETCH(int, percent);
        QFETCH(bool, passed);
        const QuizResult r = QuizResult::of(correct, total, passRate);
        QCOMPARE(r.total, total);
        QCOMPARE(r.correct, correct);
        QCOMPARE(r.wrong(), total - correct);
        QCOMPARE(r.percent(), percent);
        QCOMPARE(r.passed(), passed);
        QCOMPARE(r.shownPercent(1.0), percent);
    }

    // The ring's number counts with the arc: never backwards, never past the final
    // figure, and exactly the final figure at the end (floating point would give 28 for
    // 29/100 and could round 2/3 up to 67).
    void ringCountsUpToThePercent_data()
    {
        QTest::addColumn<int>("correct");
        QTest::addColumn<int>("total");
        QTest::newRow("29/100") << 29 << 100;
        QTest::newRow("2/3") << 2 << 3;
        QTest::newRow("57/100") << 57 << 100;
        QTest::newRow("1/7") << 1 << 7;
        QTest::newRow("0/5") << 0 << 5;
        QTest::newRow("10/10") << 10 << 10;
    }
    void ringCountsUpToThePercent()
    {
        QFETCH(int, correct);
        QFETCH(int, total);
        const QuizResult r = QuizResult::of(correct, total, 60);
        QCOMPARE(r.shownPercent(0.0), 0);
        int last = 0;
        // Both ends are included: step 1000 gives exactly 1.0, so after the loop last holds the
        // final figure.
        for (int step = 0; step <= 1000; ++step) {
            const int shown = r.shownPercent(step / 1000.0);
            QVERIFY(shown >= last);
            QVERIFY(shown <= r.percent());
            last = shown;
        }
        QCOMPARE(last, r.percent());
        QCOMPARE(r.shownPercent(0.5), int(correct * 50 / total));
    }

    // The stored pass rate is not clamped; any 64-bit value must compare without wrapping.
    void extremePassRatesCompareExactly()
    {
        // Narrowed to 32 bits, the maximum would become -1 and 10/10 would pass.
        QVERIFY(!QuizResult::of(10, 10, std::numeric_limits<qint64>::max()).passed());
        QVERIFY(QuizResult::of(0, 10, std::numeric_limits<qint64>::min()).passed());
    }

    void emptyRunNeverDividesByZero()
    {
        // With a total of 0, a floating-point 0/0 would give NaN, which is not equal to the 0.0
        // expected from rate().
        const QuizResult r = QuizResult::of(0, 0, 60);
        QCOMPARE(r.percent(), 0);
        QCOMPARE(r.rate(), 0.0);
        QCOMPARE(r.shownPercent(1.0), 0);
    }
};

QUIZMOOR_TEST_MAIN(TestQuizResult)
#include "tst_quizresult.moc"
