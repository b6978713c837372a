// Whether a hardware keyboard is in use: its last key came after the last touch or click.
// The window system's events only; keys the program sends itself (the on-screen keyboard's)
// do not count.

#include "design/onscreenkeyboard.h"
#include "testhome.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QSignalSpy>
#include <QWindow>
#include <QtTest>

class TestOnScreenKeyboard : public QObject
{
    Q_OBJECT

private slots:
    void lastInputDecides()
    {
        OnScreenKeyboard keyboard;
        QWindow window;
        window.resize(200, 100);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(!keyboard.hardwareKeyboardInUse());

        QTest::keyClick(&window, Qt::Key_Shift); // a modifier alone is no typing
        QVERIFY(!keyboard.hardwareKeyboardInUse());
        QTest::keyClick(&window, Qt::Key_A);
        QVERIFY(keyboard.hardwareKeyboardInUse());
        QTest::mouseClick(&window, Qt::LeftButton, {}, QPoint(10, 10));
        QVERIFY(!keyboard.hardwareKeyboardInUse());

        // A key the program sends itself (as the on-screen keyboard does): still not in use.
        QKeyEvent sent(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
        QCoreApplication::sendEvent(&window, &sent);
        QVERIFY(!keyboard.hardwareKeyboardInUse());
    }

    void insetIsPublished()
    {
        OnScreenKeyboard keyboard;
        QSignalSpy changed(&keyboard, &OnScreenKeyboard::insetChanged);
        keyboard.setInset(320);
        keyboard.setInset(320);
        QCOMPARE(keyboard.inset(), 320.0);
        QCOMPARE(changed.count(), 1);
    }
};

QUIZMOOR_TEST_MAIN(TestOnScreenKeyboard)
#include "tst_onscreenkeyboard.moc"
