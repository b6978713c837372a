// The security tab: changing the administrator PIN. The checks run in a fixed order and
// the first that fails ends the change with its notice; the fields keep their text then.
// The PIN is checked and hashed off the UI thread and never logged or shown.

#include "securitylogic.h"

#include "../../core/async.h"
#include "../../lock/pinrecord.h"

#include <QCoro/QCoroFuture>
#include <QPointer>

SecurityLogic::SecurityLogic(TabSeams seams, QObject *parent)
    : QObject(parent)
    , m_seams(std::move(seams))
    , m_currentPasswordField(new TextController(QString(), this))
    , m_newPasswordField(new TextController(QString(), this))
    , m_confirmPasswordField(new TextController(QString(), this))
{
}

void SecurityLogic::release()
{
    for (TextController *field :
         {m_currentPasswordField.data(), m_newPasswordField.data(), m_confirmPasswordField.data()}) {
        if (field)
            field->deleteLater();
    }
}

void SecurityLogic::changePassword()
{
    launchDetached(changePasswordTask());
}

QCoro::Task<> SecurityLogic::changePasswordTask()
{
    if (!m_currentPasswordField || !m_newPasswordField || !m_confirmPasswordField)
        co_return; // the console is closing
    QPointer<SecurityLogic> self(this);
    const auto notify = m_seams.notify;
    const QString current = m_currentPasswordField->text().trimmed();
    const QString next = m_newPasswordField->text().trimmed();
    const QString confirmation = m_confirmPasswordField->text().trimmed();

    auto checkingCurrent = PinRecord::check(current);
    if (!co_await checkingCurrent) {
        notify(QStringLiteral("修改失败"), QStringLiteral("当前密码不正确"), NoticeTone::danger);
        co_return;
    }
    if (!PinRecord::isSixDigits(next)) {
        notify(QStringLiteral("修改失败"), QStringLiteral("新密码必须为 6 位数字"), NoticeTone::warning);
        co_return;
    }
    auto checkingNew = PinRecord::check(next);
    if (co_await checkingNew) {
        notify(QStringLiteral("提示"), QStringLiteral("新密码不能与当前密码相同"), NoticeTone::warning);
        co_return;
    }
    if (next != confirmation) {
        notify(QStringLiteral("修改失败"), QStringLiteral("两次输入的新密码不一致"), NoticeTone::warning);
        co_return;
    }

    // A failed write throws: it reaches the error hooks, no success is shown and the
    // fields keep their text.
    co_await PinRecord::write(next);

    if (self) {
        for (TextController *field : {self->m_currentPasswordField.data(), self->m_newPasswordField.data(),
                                      self->m_confirmPasswordField.data()}) {
            if (field)
                field->replace(QString());
        }
    }
    notify(QStringLiteral("修改成功"), QStringLiteral("管理密码已更新，下次登录生效"), NoticeTone::success);
}
