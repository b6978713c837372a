// The screen saver's rotation and clock.

#include "saver/saverstate.h"
#include "testhome.h"

#include <QSignalSpy>
#include <QtTest>

namespace {
const QStringList three{QStringLiteral("/p/a.jpg"), QStringLiteral("/p/b.jpg"), QStringLiteral("/p/c.jpg")};
}

class TestSaverState : public QObject
{
    Q_OBJECT

private slots:
    void startsAtARandomPictureAndRotatesInOrder()
    {
        SaverState state;
        state.setImages(three);
        state.setIntervalSeconds(5);
        // A fixed pick replaces the random one, so the start is known: with 3 pictures it returns
        // 1, which is b.jpg. Two advances then give index 2 and, past the end, index 0.
        state.setRandomPick([](int count) {
            Q_ASSERT(count == 3);
            return 1;
        });
        state.start();
        QCOMPARE(state.index(), 1);
        QCOMPARE(state.currentPath(), QStringLiteral("/p/b.jpg"));
        QVERIFY(state.rotating());
        QCOMPARE(state.switchIntervalMs(), 5000);
        state.advance();
        QCOMPARE(state.currentPath(), QStringLiteral("/p/c.jpg"));
        state.advance();
        QCOMPARE(state.currentPath(), QStringLiteral("/p/a.jpg")); // wraps
    }

    void randomStartIsUniformEnough()
    {
        QSet<int> seen;
        // No pick is set here, so the state's own one is tested. The loop stops once all three
        // indexes have turned up. With a fair pick, one given picture stays away for 200 starts
        // with a chance of (2/3)^200, so a failure means a biased pick rather than bad luck.
        for (int i = 0; i < 200 && seen.size() < 3; ++i) {
            SaverState state;
            state.setImages(three);
            state.start();
            QVERIFY(state.index() >= 0 && state.index() < 3);
            seen.insert(state.index());
        }
        QCOMPARE(seen.size(), 3);
    }

    void intervalIsClamped_data()
    {
        QTest::addColumn<int>("seconds");
        QTest::addColumn<int>("ms");
        // 1 second is raised to the lower bound of 2000 ms, 90 seconds are cut to the upper bound
        // of 60000 ms, and 8 seconds lie between the two and pass unchanged.
        QTest::newRow("1") << 1 << 2000;
        QTest::newRow("90") << 90 << 60000;
        QTest::newRow("8") << 8 << 8000;
    }
    void intervalIsClamped()
    {
        SaverState state;
        state.setImages(three);
        QFETCH(int, seconds);
        QFETCH(int, ms);
        state.setIntervalSeconds(seconds);
        state.start();
        QCOMPARE(state.switchIntervalMs(), ms);
    }

    void noPicturesNoRotation()
    {
        SaverState state;
        state.start();
        QCOMPARE(state.rotating(), false);
        QCOMPARE(state.index(), 0);
        QCOMPARE(state.currentPath(), QString());
        state.advance();
        QCOMPARE(state.index(), 0);
    }

    void listChangedWhileShowing()
    {
        SaverState state;
        state.setImages(three + QStringList{QStringLiteral("/p/d.jpg"), QStringLiteral("/p/e.jpg")});
        state.setRandomPick([](int) { return 4; });
        state.start();
        QCOMPARE(state.index(), 4);

        // The list shrinks below the current index while the saver is showing. The index must come
        // back into range without a new start(), and rotation goes on.
        state.setImages({QStringLiteral("/p/a.jpg"), QStringLiteral("/p/b.jpg")});
        QCOMPARE(state.index(), 0); // 4 mod 2
        QVERIFY(state.rotating());

        state.setImages({});
        QCOMPARE(state.rotating(), false);
        QCOMPARE(state.currentPath(), QString());

        // Pictures added to an empty saver start rotating.
        state.setImages(three);
        // start() is not called again: setImages() alone resumes the rotation, from the first
        // picture and without asking the pick, which would have answered 4.
        QCOMPARE(state.index(), 0);
        QVERIFY(state.rotating());
    }

    void clockTextsFollowTheTime_data()
    {
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QString>("time");
        QTest::addColumn<QString>("date");
        // The hour and minute are padded to two digits, but the month and day are not, as the
        // March rows show. Two spaces stand before the weekday.
        QTest::newRow("monday in december") << QDateTime(QDate(2026, 12, 14), QTime(9, 5)) << "09:05"
                                            << QStringLiteral("2026年12月14日  星期一");
        QTest::newRow("first of march") << QDateTime(QDate(2027, 3, 1), QTime(7, 3)) << "07:03"
                                        << QStringLiteral("2027年3月1日  星期一");
        // Seconds are dropped, not rounded: 23:59:59 stays 23:59 and does not turn the date.
        QTest::newRow("sunday evening") << QDateTime(QDate(2027, 3, 7), QTime(23, 59, 59)) << "23:59"
                                        << QStringLiteral("2027年3月7日  星期日");
    }
    void clockTextsFollowTheTime()
    {
        QFETCH(QDateTime, now);
        QFETCH(QString, time);
        QFETCH(QString, date);
        SaverState state;
        state.setFixedNow(now);
        QCOMPARE(state.timeText(), time);
        QCOMPARE(state.dateText(), date);
    }

    void textsChangeOnlyWhenTheyDiffer()
    {
        SaverState state;
        state.setFixedNow(QDateTime(QDate(2026, 12, 14), QTime(9, 5, 1)));
        // The spies are attached after the first time is set, so that its own changes are not
        // counted.
        QSignalSpy timeSpy(&state, &SaverState::timeTextChanged);
        QSignalSpy dateSpy(&state, &SaverState::dateTextChanged);
        // Both times read 09:05, so a tick of one second must not signal.
        state.setFixedNow(QDateTime(QDate(2026, 12, 14), QTime(9, 5, 2)));
        QCOMPARE(timeSpy.count(), 0);
        state.setFixedNow(QDateTime(QDate(2026, 12, 14), QTime(9, 6, 0)));
        QCOMPARE(timeSpy.count(), 1);
        QCOMPARE(dateSpy.count(), 0);
        state.setFixedNow(QDateTime(QDate(2026, 12, 15), QTime(0, 0)));
        QCOMPARE(dateSpy.count(), 1);
    }
};

QUIZMOOR_TEST_MAIN(TestSaverState)
#include "tst_saverstate.moc"
