/*
 * Collects digits into m_pin, has PinRecord check them and turns the answer into signals and a
 * possible lock. The sixth digit or an Enter key starts verifyTask(), which suspends while the
 * record is checked, so the entry may be destroyed before it resumes. refreshLock() is the one
 * place that sets the lock state: it derives it from PinAttempts at construction, around each
 * check and on every tick of the lock timer.
 */
#include "pinentry.h"

#include "../core/async.h"
#include "pinrecord.h"

#include <QCoro/QCoroFuture>
#include <QPointer>

PinEntry::PinEntry(QObject *parent)
    : QObject(parent)
{
    m_resetTimer.setSingleShot(true);
    m_resetTimer.setInterval(700);
    connect(&m_resetTimer, &QTimer::timeout, this, &PinEntry::onResetTimeout);
    m_lockTimer.setInterval(1000);
    connect(&m_lockTimer, &QTimer::timeout, this, &PinEntry::onLockTick);
    refreshLock();
}

void PinEntry::setClock(PinAttempts::Clock clock)
{
    m_attempts = PinAttempts(std::move(clock));
    refreshLock();
}

void PinEntry::onLockTick()
{
    refreshLock();
}

void PinEntry::refreshLock()
{
    const qint64 ms = m_attempts.remaining().count();
    const bool locked = ms > 0;
    QString message;
    if (locked) {
        // Rounded up, so that the text does not reach 0 while the lock still holds: 29001 ms shows
        // as 30 seconds, and 90 seconds as 1 minute 30.
        const qint64 seconds = (ms + 999) / 1000;
        const QString wait = seconds >= 60 ? QStringLiteral("%1 分 %2 秒").arg(seconds / 60).arg(seconds % 60)
                                           : QStringLiteral("%1 秒").arg(seconds);
        message = QStringLiteral("错误次数过多，请 %1后再试").arg(wait);
    }
    // A running timer is left alone, since starting it again would put off its next tick.
    if (locked && !m_lockTimer.isActive())
        m_lockTimer.start();
    else if (!locked)
        m_lockTimer.stop();
    if (locked == m_locked && message == m_lockMessage)
        return;
    m_locked = locked;
    m_lockMessage = message;
    emit lockChanged();
}

void PinEntry::setResetDelayMs(int ms)
{
    if (ms == m_resetTimer.interval())
        return;
    m_resetTimer.setInterval(ms);
    emit resetDelayMsChanged();
}

QString PinEntry::accessibleLabel() const
{
    return QStringLiteral("已输入 %1 位密码，共 %2 位").arg(length()).arg(pinLength);
}

void PinEntry::onDigit(const QString &digit)
{
    // QChar::isDigit() also accepts digits of other scripts; the comparison with '9' shuts those
    // out.
    if (digit.size() != 1 || !digit.at(0).isDigit() || digit.at(0).unicode() > '9')
        return;
    if (complete() || m_locked)
        return;
    setPin(m_pin + digit);
    if (complete())
        verify();
}

void PinEntry::onBackspace()
{
    if (!m_pin.isEmpty() && !m_locked)
        setPin(m_pin.chopped(1));
}

void PinEntry::onClear()
{
    if (!m_pin.isEmpty() && !m_locked)
        setPin(QString());
}

// A bound key counts as handled even when the lock or a full entry makes it do nothing.
bool PinEntry::onKey(int key)
{
    if (key >= Qt::Key_0 && key <= Qt::Key_9) {
        onDigit(QString(QChar('0' + (key - Qt::Key_0))));
        return true;
    }
    switch (key) {
    case Qt::Key_Backspace:
        onBackspace();
        return true;
    case Qt::Key_Delete:
        onClear();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        verify();
        return true;
    default:
        return false;
    }
}

void PinEntry::verify()
{
    launchDetached(verifyTask());
}

QCoro::Task<> PinEntry::verifyTask()
{
    // One check at a time; a key that asks for another meanwhile is answered by it.
    // Nothing is checked while the dialog is locked.
    if (m_checking)
        co_return;
    // The lock state can be up to a second old between ticks, so it is brought up to date before
    // it decides.
    refreshLock();
    if (m_locked)
        co_return;
    const QString pin = m_pin;
    PinAttempts attempts = m_attempts; // counts even if the dialog closes meanwhile
    // Once the check has been awaited, no member may be touched until this pointer has been
    // tested.
    QPointer<PinEntry> self(this);
    setChecking(true);
    auto checking = PinRecord::check(pin);
    const bool match = co_await checking;
    // Only six digits can be the PIN: a shorter entry is refused but is no guess.
    if (!match && pin.size() == pinLength)
        attempts.recordFailure();
    if (!self)
        co_return; // the dialog closed meanwhile
    setChecking(false);
    if (match) {
        m_attempts.recordSuccess();
        refreshLock();
        emit accepted();
        co_return;
    }
    // Reads the failure just recorded, so the fifth wrong PIN shows its lock before rejected()
    // goes out.
    refreshLock();
    setHasError(true);
    emit rejected();
    // A handler of rejected() may have deleted the entry.
    if (self)
        m_resetTimer.start();
}

// Clears through setPin() and not onClear(), which refuses while locked; the digits that brought
// on a lock are thus removed too.
void PinEntry::onResetTimeout()
{
    m_resetTimer.stop();
    setHasError(false);
    setPin(QString());
}

void PinEntry::setPin(const QString &pin)
{
    if (m_pin == pin)
        return;
    m_pin = pin;
    emit enteredPinChanged();
}

void PinEntry::setHasError(bool value)
{
    if (m_hasError == value)
        return;
    m_hasError = value;
    emit hasErrorChanged();
}

void PinEntry::setChecking(bool value)
{
    if (m_checking == value)
        return;
    m_checking = value;
    emit checkingChanged();
}
