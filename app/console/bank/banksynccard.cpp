// The bank tab's sync card and its settings dialog.

#include "banksynccard.h"

#include "../../bank/banksignature.h"
#include "../../bank/bankstatement.h"
#include "../../core/settingkeys.h"
#include "../../core/sputil.h"
#include "../../services/banksync.h"
#include "../../services/upgradeservice.h"

#include <QDateTime>
#include <QUrl>

// ---- The dialog's fields ---------------------------------------------------------------

BankSyncForm::BankSyncForm(QObject *parent)
    : QObject(parent)
    , m_url(new TextController(BankSync::configuredSource(), this))
    , m_publicKey(new TextController(Settings::bankSyncPublicKey.orDefault(SpUtil::getBankSyncPublicKey()), this))
    , m_bankName(new TextController(Settings::bankSyncName.orDefault(SpUtil::getBankSyncName()), this))
    , m_interval(new TextController(
          QString::number(Settings::bankSyncInterval.clamped(SpUtil::getBankSyncInterval())), this))
    , m_reportUrl(new TextController(Settings::bankSyncReportUrl.orDefault(SpUtil::getBankSyncReportUrl()), this))
    , m_following(!m_url->text().isEmpty())
{
    // An error goes away once its field is edited.
    const auto clearOnEdit = [this](TextController *field, QString BankSyncForm::*error) {
        // The error to clear comes in as a pointer to member, so one lambda serves all five
        // fields. While the error is empty it returns early, so ordinary typing emits no
        // errorsChanged.
        connect(field, &TextController::textChanged, this, [this, error] {
            if ((this->*error).isEmpty())
                return;
            (this->*error).clear();
            emit errorsChanged();
        });
    };
    clearOnEdit(m_url, &BankSyncForm::m_urlError);
    clearOnEdit(m_publicKey, &BankSyncForm::m_publicKeyError);
    clearOnEdit(m_bankName, &BankSyncForm::m_bankNameError);
    clearOnEdit(m_interval, &BankSyncForm::m_intervalError);
    clearOnEdit(m_reportUrl, &BankSyncForm::m_reportUrlError);
}

namespace {

// https anywhere, plain http only to this machine, as the update service.
bool fitAddress(const QString &text)
{
    // Strict parsing makes a malformed address invalid instead of having Qt repair it. A user name
    // or password in front of the host is refused as well.
    const QUrl url(text.trimmed(), QUrl::StrictMode);
    return url.isValid() && !url.isRelative() && UpgradeService::isAllowedServer(url) && url.userInfo().isEmpty();
}

} // namespace

// Like the other check functions, returns an empty string for a usable field and otherwise the
// message to show beside it; validate() relies on that.
QString BankSyncForm::checkUrl(const QString &text)
{
    if (text.trimmed().isEmpty())
        return QStringLiteral("请填写题库文件的地址");
    if (!fitAddress(text))
        return QStringLiteral("地址须以 https:// 开头，例如 https://example.com/bank.xlsx");
    const QUrl url(text.trimmed());
    // A bare host has an empty path and a folder's path ends in a slash; neither names a file.
    // path() leaves out the query, so a query alone does not count as a file. The extension is not
    // checked.
    if (url.path().isEmpty() || url.path().endsWith(u'/'))
        return QStringLiteral("地址须指向题库文件，例如 https://example.com/bank.xlsx");
    return QString();
}

QString BankSyncForm::checkPublicKey(const QString &text)
{
    if (text.trimmed().isEmpty())
        return QStringLiteral("请填写发布者公钥（publisher.pub 中的一行）");
    // Trimming lets a key pasted with its line break pass; saveSettings() stores the same trimmed
    // form.
    if (!BankSignature::readPublicKey(text.trimmed().toUtf8()))
        return QStringLiteral("公钥格式不正确，请粘贴 publisher.pub 中的完整一行");
    return QString();
}

QString BankSyncForm::checkBankName(const QString &text)
{
    if (text.trimmed().isEmpty())
        return QStringLiteral("请填写题库名称（发布者签名时使用的名称）");
    if (!BankStatement::isValidName(text.trimmed()))
        return QStringLiteral("题库名称最多 %1 个字，不能含控制字符").arg(BankStatement::maxNameLength);
    return QString();
}

QString BankSyncForm::checkInterval(const QString &text)
{
    bool ok = false;
    const qint64 minutes = text.trimmed().toLongLong(&ok);
    // Blank text, letters, decimals such as "12.5" and numbers too large for 64 bits all leave ok
    // false. A number is in range exactly when clamping does not change it: if the range were 5 to
    // 60, 3 would become 5 and be refused, while 30 would stay 30 and pass.
    if (!ok || Settings::bankSyncInterval.clamp(minutes) != minutes)
        return QStringLiteral("检查间隔须为 %1 到 %2 分钟")
            .arg(Settings::bankSyncInterval.min)
            .arg(Settings::bankSyncInterval.max);
    return QString();
}

// The one field that may stay blank. Unlike checkUrl(), it accepts an address without a file in
// its path.
QString BankSyncForm::checkReportUrl(const QString &text)
{
    if (text.trimmed().isEmpty())
        return QString(); // no reports
    if (!fitAddress(text))
        return QStringLiteral("上报地址须以 https:// 开头");
    return QString();
}

bool BankSyncForm::validate()
{
    // Every field is checked before the result is combined, so the dialog shows all the errors at
    // once, and an earlier message is replaced or cleared.
    m_urlError = checkUrl(m_url->text());
    m_publicKeyError = checkPublicKey(m_publicKey->text());
    m_bankNameError = checkBankName(m_bankName->text());
    m_intervalError = checkInterval(m_interval->text());
    m_reportUrlError = checkReportUrl(m_reportUrl->text());
    emit errorsChanged();
    return m_urlError.isEmpty() && m_publicKeyError.isEmpty() && m_bankNameError.isEmpty() &&
           m_intervalError.isEmpty() && m_reportUrlError.isEmpty();
}

// ---- The card --------------------------------------------------------------------------

BankSyncCard::BankSyncCard(TabSeams seams, BankSync *service, QObject *parent)
    : QObject(parent)
    , m_seams(std::move(seams))
    , m_service(service)
{
    // The service may be null, so the methods that read it test for that first. Its stateChanged
    // is passed on as the card's own.
    if (service)
        connect(service, &BankSync::stateChanged, this, &BankSyncCard::stateChanged);
}

QString BankSyncCard::managedReason()
{
    return QStringLiteral("题库由同步源统一管理");
}

// The opposite of managed(), but usable without a card's state: it asks the process-wide service,
// which need not be the one this card was given.
bool BankSyncCard::editable()
{
    const BankSync *service = BankSync::instance();
    return BankSync::configuredSource().isEmpty() && !(service && service->checking());
}

QString BankSyncCard::source() const
{
    return BankSync::configuredSource();
}

bool BankSyncCard::managed() const
{
    // A check still running keeps the bank managed after the source is cleared. Stopping in the
    // middle of a check therefore leaves editing refused until checking() turns false.
    return !source().isEmpty() || checking();
}

bool BankSyncCard::checking() const
{
    return m_service && m_service->checking();
}

QString BankSyncCard::timeText(qint64 msSinceEpoch)
{
    // The milliseconds count from the UTC epoch, but the text is in this machine's local time.
    return QDateTime::fromMSecsSinceEpoch(msSinceEpoch).toString(QStringLiteral("yyyy-MM-dd HH:mm"));
}

QString BankSyncCard::versionText() const
{
    if (!m_service)
        return QStringLiteral("尚未同步");
    const std::optional<BankStatement> &held = m_service->held();
    // Without a held statement, the time of the last check decides: above zero, a check has taken
    // place and the bank is no published version; at zero, nothing has been synced yet.
    if (!held)
        return m_service->lastCheckAt() > 0 ? QStringLiteral("本机题库不是已发布的版本") : QStringLiteral("尚未同步");
    return QStringLiteral("「%1」第 %2 版 · 共 %3 道题").arg(held->name).arg(held->serial).arg(m_service->questionCount());
}

QString BankSyncCard::publishedText() const
{
    if (!m_service || !m_service->held())
        return QString();
    const BankStatement &held = *m_service->held();
    return QStringLiteral("发布于 ") + timeText(held.published.toMSecsSinceEpoch()) + QStringLiteral(" · 有效期至 ") +
           timeText(held.expires.toMSecsSinceEpoch());
}

QString BankSyncCard::importNotesText() const
{
    // The notes need a held version as well as noted rows. The number shown is notedRows(), not
    // the length of the list of notes joined after it.
    if (!m_service || m_service->notedRows() <= 0 || !m_service->held())
        return QString();
    return QStringLiteral("上次更新有 %1 行未导入或带提示：").arg(m_service->notedRows()) +
           m_service->importNotes().join(QStringLiteral("，"));
}

QString BankSyncCard::stationId() const
{
    return m_service ? m_service->stationId() : QString();
}

QString BankSyncCard::stationKeyLine() const
{
    return m_service ? m_service->stationKeyLine() : QString();
}

QString BankSyncCard::lastCheckText() const
{
    if (!m_service || m_service->lastCheckAt() <= 0)
        return QStringLiteral("尚未检查");
    return timeText(m_service->lastCheckAt()) + QStringLiteral(" · ") + m_service->lastResult();
}

bool BankSyncCard::lastCheckFailed() const
{
    return m_service && m_service->lastCheckFailed();
}

bool BankSyncCard::reporting() const
{
    // Reports need both a source and a report address; one made of spaces counts as none.
    return !source().isEmpty() && !Settings::bankSyncReportUrl.orDefault(SpUtil::getBankSyncReportUrl()).trimmed().isEmpty();
}

// The guard to call before a change to the bank: true lets it go on silently, false means the user
// has already been told why not.
bool BankSyncCard::allowEdit()
{
    if (!managed())
        return true;
    if (source().isEmpty()) // stopped while a check runs: it ends without touching the bank
        m_seams.notify(QStringLiteral("请稍候"), QStringLiteral("正在结束题库同步，结束后即可编辑题库"), NoticeTone::warning);
    else
        m_seams.notify(managedReason(), QStringLiteral("请在发布端修改题库后重新签名发布"), NoticeTone::warning);
    return false;
}

void BankSyncCard::checkNow()
{
    if (m_service && managed())
        m_service->checkNow();
}

void BankSyncCard::openSettings()
{
    // An open form is kept, so a second call does not discard what was typed. A new form reads the
    // stored settings again.
    if (m_form)
        return;
    m_form = new BankSyncForm(this);
    emit formChanged();
}

void BankSyncCard::closeSettings()
{
    BankSyncForm *form = m_form;
    if (!form)
        return;
    // The pointer is cleared and announced before the form is deleted, so that users of the form
    // can let go of it. deleteLater() keeps the object alive until control returns to the event
    // loop, in case the call came from one of its own handlers.
    m_form = nullptr;
    emit formChanged();
    form->deleteLater();
}

void BankSyncCard::saveSettings()
{
    if (!m_form || !m_form->validate())
        return;
    // Must be read before the new address is stored, because managed() depends on the source. With
    // no source and no check running it is false, and the notice then says that local editing has
    // been turned off.
    const bool wasManaged = managed();
    SpUtil::saveBankSyncUrl(m_form->url()->text().trimmed());
    SpUtil::saveBankSyncPublicKey(m_form->publicKey()->text().trimmed());
    SpUtil::saveBankSyncName(m_form->bankName()->text().trimmed());
    // The conversion needs no check of its own, since validate() has already accepted this text as
    // a number in range.
    SpUtil::saveBankSyncInterval(m_form->interval()->text().trimmed().toLongLong());
    SpUtil::saveBankSyncReportUrl(m_form->reportUrl()->text().trimmed());
    // Closing clears m_form, so it has to follow the last read of a field. The service reloads
    // after that, when all five settings are stored.
    closeSettings();
    settingsStored();
    m_seams.notify(QStringLiteral("已保存"),
                   wasManaged ? QStringLiteral("同步设置已更新") : QStringLiteral("题库将从同步源更新，本机编辑已停用"),
                   NoticeTone::success);
}

void BankSyncCard::stopFollowing()
{
    // The answer may come after the card is destroyed; the guarded pointer is then null and the
    // answer is dropped.
    QPointer<BankSyncCard> self(this);
    m_seams.confirm(QStringLiteral("停用题库同步？"), QStringLiteral("题库保留当前内容，并恢复为在本机编辑。"), [self] {
        if (!self)
            return;
        // Clearing the address is what ends the following. The key, name, interval and report
        // address stay stored and fill the form when it is next opened.
        SpUtil::saveBankSyncUrl(QString());
        self->closeSettings();
        self->settingsStored();
        self->m_seams.notify(QStringLiteral("已停用"),
                             self->checking() ? QStringLiteral("题库同步已停用，正在进行的检查结束后即可编辑题库")
                                              : QStringLiteral("题库同步已停用，可在本机编辑题库"),
                             NoticeTone::neutral);
    });
}

void BankSyncCard::remakeStationKey()
{
    QPointer<BankSyncCard> self(this);
    m_seams.confirm(QStringLiteral("重新生成终端密钥？"),
                    QStringLiteral("终端编号将随之改变，发布端需要重新登记本机的公钥。从同一系统镜像复制的终端各需生成一次。"),
                    [self] {
                        if (!self || !self->m_service)
                            return;
                        // The station id is read after the key was remade, so the notice shows the
                        // new one.
                        if (self->m_service->remakeStationKey())
                            self->m_seams.notify(QStringLiteral("已重新生成"),
                                                 QStringLiteral("新的终端编号：") + self->m_service->stationId(),
                                                 NoticeTone::success);
                        else
                            self->m_seams.notify(QStringLiteral("生成失败"), QStringLiteral("无法写入终端密钥文件"),
                                                 NoticeTone::danger);
                        emit self->stateChanged();
                    });
}

void BankSyncCard::settingsStored()
{
    // The service reloads first, so that whoever reacts to stateChanged reads the new state. The
    // signal is emitted here too, so readers of the card refresh even without a service.
    if (m_service)
        m_service->reloadSettings();
    emit stateChanged();
}
