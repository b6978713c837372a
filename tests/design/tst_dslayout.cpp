// Layout facts of a window size: the two breakpoints, page padding and orientation.

#include "design/dslayout.h"
#include "testhome.h"

#include <QGuiApplication>
#include <QtTest>

class TestDsLayout : public QObject
{
    Q_OBJECT
private slots:
    // Width decides compact (below 600) and sidebar (from 900), height against width decides
    // portrait, and padding follows compact: 16 or 28.
    void facts_data()
    {
        QTest::addColumn<QSizeF>("size");
        QTest::addColumn<bool>("compact");
        QTest::addColumn<bool>("portrait");
        QTest::addColumn<bool>("sidebar");
        QTest::addColumn<qreal>("padding");

        // Rounded to 600 this width would count as regular, so the comparison has to use the real
        // number.
        QTest::newRow("599.5 wide is compact") << QSizeF(599.5, 400) << true << false << false << qreal(16);
        QTest::newRow("600 wide is regular") << QSizeF(600, 400) << false << false << false << qreal(28);
        QTest::newRow("899 wide has no sidebar") << QSizeF(899, 600) << false << false << false << qreal(28);
        QTest::newRow("900 wide has the sidebar") << QSizeF(900, 600) << false << false << true << qreal(28);
        // Equal sides count as portrait: height has to reach the width, not exceed it.
        QTest::newRow("square is portrait") << QSizeF(700, 700) << false << true << false << qreal(28);
        QTest::newRow("tall phone") << QSizeF(390, 844) << true << true << false << qreal(16);
        QTest::newRow("kiosk landscape") << QSizeF(1920, 1080) << false << false << true << qreal(28);
        // The sidebar depends on width alone: 1080 is enough even in portrait.
        QTest::newRow("kiosk portrait") << QSizeF(1080, 1920) << false << true << true << qreal(28);
        // A default QSizeF is -1 x -1: below 600, hence compact, and equal-sided, hence portrait.
        QTest::newRow("no size yet") << QSizeF() << true << true << false << qreal(16);
    }
    void facts()
    {
        QFETCH(QSizeF, size);
        QFETCH(bool, compact);
        QFETCH(bool, portrait);
        QFETCH(bool, sidebar);
        QFETCH(qreal, padding);
        const DsLayoutInfo info(size);
        QCOMPARE(info.width(), size.width());
        QCOMPARE(info.isCompact(), compact);
        // The static check must agree with the instance on both sides of the breakpoint.
        QCOMPARE(DsLayoutInfo::isCompactWidth(size.width()), compact);
        QCOMPARE(info.isPortrait(), portrait);
        QCOMPARE(info.useSidebar(), sidebar);
        QCOMPARE(info.pagePadding(), padding);
    }
};

QUIZMOOR_TEST_MAIN(TestDsLayout)
#include "tst_dslayout.moc"
