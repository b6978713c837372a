// Notices published before a host listens (the hosts are built after the window's first
// frame) reach the host once it does, once; a question answered meanwhile is not asked.

#include "core/notices.h"
#include "testhome.h"

#include <QSignalSpy>
#include <QtTest>

class TestNotices : public QObject
{
    Q_OBJECT
private slots:
    void snacksPublishedBeforeAHostListensAreReplayedOnce()
    {
        Notices *n = Notices::instance();
        Notices::show(Snack{.title = QStringLiteral("早"), .message = QStringLiteral("一")});
        Notices::show(Snack{.title = QStringLiteral("早"), .message = QStringLiteral("二")});

        QSignalSpy host(n, &Notices::snackRequested);
        n->replayUnheardSnacks();
        QCOMPARE(host.size(), 2);
        QCOMPARE(host.at(0).at(0).toMap().value(QStringLiteral("message")).toString(), QStringLiteral("一"));
        QCOMPARE(host.at(1).at(0).toMap().value(QStringLiteral("message")).toString(), QStringLiteral("二"));

        // Heard now: nothing is kept or sent again.
        Notices::show(Snack{.title = QStringLiteral("晚"), .message = QStringLiteral("三")});
        QCOMPARE(host.size(), 3);
        n->replayUnheardSnacks();
        QCOMPARE(host.size(), 3);
    }

    void questionsAskedBeforeAHostListensAreAskedThenUnlessAnswered()
    {
        Notices *n = Notices::instance();
        bool confirmed = false;
        const int open = Notices::confirm(Confirmation{.title = QStringLiteral("删除"), .message = QStringLiteral("确定删除？")}, [&] { confirmed = true; });
        const int answered = Notices::confirm(Confirmation{.title = QStringLiteral("退出"), .message = QStringLiteral("确定退出？")}, [] {});
        n->answer(answered, false);

        QSignalSpy host(n, &Notices::confirmRequested);
        n->replayUnheardConfirmations();
        QCOMPARE(host.size(), 1);
        QCOMPARE(host.at(0).at(0).toInt(), open);
        n->answer(open, true);
        QVERIFY(confirmed);
        n->replayUnheardConfirmations();
        QCOMPARE(host.size(), 1);
    }
};

QUIZMOOR_TEST_MAIN(TestNotices)
#include "tst_notices.moc"
