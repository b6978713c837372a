#pragma once

#include "../core/appexport.h"
#include "pinattempts.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

// The state of the PIN dialog: up to six digits, the wrong-PIN feedback and its delayed
// reset, and the lock after too many wrong PINs in a row (see PinAttempts): while locked,
// no digit, edit or check is taken. The dialog creates one when it opens and drops it
// when it closes, so a reset that is still pending dies with it; the lock is kept in the
// settings and outlives it. The entered digits are never logged.
class APP_EXPORT PinEntry : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int length READ length NOTIFY enteredPinChanged)
    Q_PROPERTY(bool complete READ complete NOTIFY enteredPinChanged)
    Q_PROPERTY(bool hasError READ hasError NOTIFY hasErrorChanged)
    Q_PROPERTY(bool checking READ checking NOTIFY checkingChanged)
    Q_PROPERTY(int resetDelayMs READ resetDelayMs WRITE setResetDelayMs NOTIFY resetDelayMsChanged)
    Q_PROPERTY(QString accessibleLabel READ accessibleLabel NOTIFY enteredPinChanged)
    // Too many wrong PINs in a row: nothing is taken until the wait is over.
    Q_PROPERTY(bool locked READ locked NOTIFY lockChanged)
    // The remaining wait, for the dialog's subtitle; empty when not locked.
    Q_PROPERTY(QString lockMessage READ lockMessage NOTIFY lockChanged)
public:
    static constexpr int pinLength = 6;

    explicit PinEntry(QObject *parent = nullptr);

    QString enteredPin() const { return m_pin; }
    int length() const { return int(m_pin.size()); }
    bool complete() const { return m_pin.size() == pinLength; }
    bool hasError() const { return m_hasError; }
    bool checking() const { return m_checking; }
    int resetDelayMs() const { return m_resetTimer.interval(); }
    void setResetDelayMs(int ms);
    QString accessibleLabel() const;
    bool locked() const { return m_locked; }
    QString lockMessage() const { return m_lockMessage; }
    // The wall clock the lock is measured by (tests set their own).
    void setClock(PinAttempts::Clock clock);
    // Brings the lock's state and message up to date (the one-second timer calls it).
    void onLockTick();

    // Appends a digit while fewer than six are entered; the sixth checks at once.
    // Anything but one digit "0" to "9" is ignored.
    Q_INVOKABLE void onDigit(const QString &digit);
    Q_INVOKABLE void onBackspace();
    Q_INVOKABLE void onClear();
    // Checks what is entered, whatever its length: accepted() on a match; otherwise
    // the error look, rejected() and the reset after resetDelayMs.
    Q_INVOKABLE void verify();
    // The dialog's key bindings (Qt::Key codes; the numeric keypad sends the same digit
    // and Enter codes): digits, Backspace, Delete (clear), Enter and Return (verify).
    // Returns whether the key was one of them.
    Q_INVOKABLE bool onKey(int key);
    QCoro::Task<> verifyTask();

    bool resetPending() const { return m_resetTimer.isActive(); }
    // What the delayed reset does when its time is up.
    void onResetTimeout();

signals:
    void enteredPinChanged();
    void hasErrorChanged();
    void checkingChanged();
    void resetDelayMsChanged();
    void lockChanged();
    void accepted();
    void rejected();

private:
    void setPin(const QString &pin);
    void setHasError(bool value);
    void setChecking(bool value);
    void refreshLock();

    QString m_pin;
    bool m_hasError = false;
    bool m_checking = false;
    QTimer m_resetTimer;
    QTimer m_lockTimer;
    PinAttempts m_attempts;
    bool m_locked = false;
    QString m_lockMessage;
};
