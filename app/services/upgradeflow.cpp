/*
 * Drives the online update as one state machine: check, download, short pause, install, exit. Each
 * step is a coroutine that moves m_status and emits changed; the dialog's texts, panel and buttons
 * are worked out from that state on demand. beginVisit resets the state and checks silently; a
 * found version stores m_packageUrl and opens the dialog, whose button keys come back through
 * dialogAction. The download fills m_downloadedFile, which installTask needs. After each wait a
 * task makes sure the flow still exists before it touches a member.
 */
#include "upgradeflow.h"

#include "installerseams.h"
#include "upgradeservice.h"
#include "../core/appinfo.h"
#include "../core/async.h"
#include "../core/errorhooks.h"
#include "../core/logger.h"

#include "buildconfig.h"

#include <QCoro/QCoroTimer>
#include <QFileInfo>
#include <QPointer>
#include <QQmlEngine>
#include <QUrl>
#include <cstdio>
#include <cstdlib>

namespace {

QVariantMap action(const QString &key, const QString &label, const QString &variant, const QString &icon = QString(),
                   bool enabled = true)
{
    return {{QStringLiteral("key"), key},
            {QStringLiteral("label"), label},
            {QStringLiteral("variant"), variant},
            {QStringLiteral("icon"), icon},
            {QStringLiteral("enabled"), enabled}};
}

// The installer takes over: the program ends at once, with its log written.
void endProgramNow(int code)
{
    // _Exit runs no destructors or exit handlers and need not flush stdio, so whatever must reach
    // the disk is written first.
    Logger::flush();
    std::fflush(nullptr);
    std::_Exit(code);
}

} // namespace

// m_availability is worked out from m_service, not from the moved-from parameter, so m_service
// must stay declared before it in the class. No service or an empty base address starts the flow
// as noAddress.
UpgradeFlow::UpgradeFlow(std::shared_ptr<UpgradeService> service, std::shared_ptr<UrlOpener> opener, QObject *parent)
    : QObject(parent)
    , m_service(std::move(service))
    , m_opener(std::move(opener))
    , m_exit(&endProgramNow)
    , m_vendorUrl(QString::fromUtf8(buildconfig::vendorUrl))
    , m_availability(m_service && !m_service->config().baseUrl.isEmpty() ? Availability::on : Availability::noAddress)
{}

void UpgradeFlow::setAvailability(Availability availability)
{
    if (m_availability == availability)
        return;
    m_availability = availability;
    emit changed();
}

QString UpgradeFlow::offMessage() const
{
    switch (m_availability) {
    case Availability::on:
        break;
    case Availability::noAddress:
        return QStringLiteral("未配置更新服务器地址，在线更新已关闭");
    case Availability::systemPackages:
        return QStringLiteral("本程序随系统的软件包一同更新（apt），无需在此检查更新");
    }
    return {};
}

UpgradeFlow::~UpgradeFlow() = default;

namespace {
std::unique_ptr<UpgradeFlow> g_shared;
}

UpgradeFlow *UpgradeFlow::shared()
{
    return g_shared.get();
}

void UpgradeFlow::setShared(std::unique_ptr<UpgradeFlow> flow)
{
    // The unique_ptr is the owner. Without this mark the QML engine could take over a parentless
    // object handed to it and delete it a second time.
    if (flow)
        QQmlEngine::setObjectOwnership(flow.get(), QQmlEngine::CppOwnership);
    // Replacing the flow destroys the previous one; its suspended tasks find their QPointer null
    // and stop.
    g_shared = std::move(flow);
}

void UpgradeFlow::setDelays(std::chrono::milliseconds beforeInstall, std::chrono::milliseconds beforeExit)
{
    m_beforeInstall = beforeInstall;
    m_beforeExit = beforeExit;
}

void UpgradeFlow::setExitProgram(std::function<void(int)> exitProgram)
{
    m_exit = std::move(exitProgram);
}

QString UpgradeFlow::upgradeStatus() const
{
    switch (m_status) {
    case Status::idle: return QStringLiteral("idle");
    case Status::checking: return QStringLiteral("checking");
    case Status::available: return QStringLiteral("available");
    case Status::latest: return QStringLiteral("latest");
    case Status::error: return QStringLiteral("error");
    case Status::downloading: return QStringLiteral("downloading");
    case Status::ready: return QStringLiteral("ready");
    case Status::installing: return QStringLiteral("installing");
    }
    return {};
}

QString UpgradeFlow::version() const
{
    return AppInfo::version;
}

QString UpgradeFlow::vendorHost() const
{
    const QString host = QUrl(m_vendorUrl).host();
    // An address without a scheme parses as a path and has no host; the configured text is then
    // shown whole.
    return host.isEmpty() ? m_vendorUrl : host;
}

// Puts the flow into a given state directly, without a request or a file. m_packageUrl and
// m_downloadedFile stay as they were.
void UpgradeFlow::preview(Status status, const QString &message, qint64 downloaded, qint64 total, bool dialogOpen)
{
    m_downloaded = downloaded;
    m_total = total;
    // An unknown (-1) or zero total gives 0 instead of a division; the clamp keeps the bar full
    // when more arrives than was announced.
    m_progress = total > 0 ? std::clamp(double(downloaded) / double(total), 0.0, 1.0) : 0.0;
    m_dialogOpen = dialogOpen;
    enter(status, message);
}

void UpgradeFlow::enter(Status status, const QString &message)
{
    m_status = status;
    m_message = message;
    emit changed();
}

// ---- card ----

QString UpgradeFlow::cardMessage() const
{
    return m_message.isEmpty() ? QStringLiteral("联网检查最新版本，下载完成后自动安装并重启") : m_message;
}

QString UpgradeFlow::formatSize(qint64 bytes)
{
    // Steps of 1024 with one decimal above plain bytes: 1000 gives "1000 B", 1536 gives "1.5 KB"
    // and 5242880 gives "5.0 MB".
    if (bytes < 1024)
        return QString::number(bytes) + QStringLiteral(" B");
    if (bytes < 1048576)
        return QString::number(double(bytes) / 1024.0, 'f', 1) + QStringLiteral(" KB");
    return QString::number(double(bytes) / 1048576.0, 'f', 1) + QStringLiteral(" MB");
}

QString UpgradeFlow::sizeText() const
{
    QString text = formatSize(m_downloaded);
    if (totalKnown())
        text += QStringLiteral(" / ") + formatSize(m_total);
    return text;
}

QString UpgradeFlow::percentText() const
{
    if (!totalKnown())
        return {};
    // m_progress is a fraction from 0 to 1, so 0.4567 is shown as "45.7%".
    return QString::number(m_progress * 100.0, 'f', 1) + u'%';
}

// ---- dialog ----

QString UpgradeFlow::dialogTitle() const
{
    return m_status == Status::error ? QStringLiteral("更新未完成") : QStringLiteral("发现新版本");
}

QString UpgradeFlow::dialogSubtitle() const
{
    return m_message.isEmpty() ? QStringLiteral("检测到新版本可用，建议立即更新") : m_message;
}

QString UpgradeFlow::dialogIcon() const
{
    return m_status == Status::error ? QStringLiteral("error_outline") : QStringLiteral("system_update");
}

QString UpgradeFlow::dialogTone() const
{
    return m_status == Status::error ? QStringLiteral("danger") : QStringLiteral("brand");
}

UpgradeFlow::Panel UpgradeFlow::dialogPanel() const
{
    switch (m_status) {
    case Status::downloading: return Panel::download;
    case Status::ready:
    case Status::installing: return Panel::done;
    case Status::error: return Panel::error;
    default: return Panel::none;
    }
}

// Builds the buttons for the current status. Each key must be one that dialogAction knows, because
// the key is what comes back when the button is pressed.
QVariantList UpgradeFlow::dialogActions() const
{
    const QString secondary = QStringLiteral("secondary");
    const QString primary = QStringLiteral("primary");
    const QVariantMap later = action(QStringLiteral("later"), QStringLiteral("暂不更新"), secondary);
    switch (m_status) {
    case Status::downloading:
        return {action(QStringLiteral("cancel"), QStringLiteral("取消下载"), secondary, QStringLiteral("close"))};
    case Status::ready:
        return {later, action(QStringLiteral("install"), QStringLiteral("立即安装"), primary, QStringLiteral("system_update"))};
    case Status::installing:
        // The empty key matches no branch of dialogAction, so this entry is only a label.
        return {action(QString(), QStringLiteral("正在安装…"), primary, QStringLiteral("hourglass_empty"), false)};
    case Status::error:
        // After an error the update button is shown disabled: the way on is a new check, which
        // opens the dialog again if it finds a version.
        return {action(QStringLiteral("recheck"), QStringLiteral("重新检查"), secondary),
                action(QStringLiteral("update"), QStringLiteral("立即更新"), primary, QString(), false)};
    default:
        return {later, action(QStringLiteral("update"), QStringLiteral("立即更新"), primary, QStringLiteral("system_update"))};
    }
}

bool UpgradeFlow::dialogClosable() const
{
    return !isUpgrading();
}

void UpgradeFlow::showUpdateDialog()
{
    // A running download or installation is shown as it is; anything else that has no
    // dialog of its own is shown as an available update.
    if (!isUpgrading() && m_status != Status::available && m_status != Status::error && m_status != Status::ready) {
        // Only the display changes here, not m_packageUrl. If no check has found a package yet,
        // pressing update ends in the request to check first.
        m_status = Status::available;
        m_message.clear();
    }
    m_dialogOpen = true;
    emit changed();
}

void UpgradeFlow::closeDialog()
{
    if (!m_dialogOpen || !dialogClosable())
        return;
    m_dialogOpen = false;
    emit changed();
}

void UpgradeFlow::dialogAction(const QString &key)
{
    if (key == QLatin1String("later") || key == QLatin1String("close")) {
        closeDialog();
    } else if (key == QLatin1String("recheck")) {
        // Closed before the check starts; checkUpdateTask reopens it when there is a version to
        // offer, and as the check is not silent, other results are announced by a snack.
        closeDialog();
        checkUpdate(false);
    } else if (key == QLatin1String("update")) {
        downloadAndInstallUpgrade();
    } else if (key == QLatin1String("install")) {
        installDownloadedPackage();
    } else if (key == QLatin1String("cancel")) {
        cancelUpgradeDownload();
    }
}

// ---- visits ----

void UpgradeFlow::beginVisit()
{
    if (!updatesOn())
        return; // nothing to check: no request, no state, no error
    if (m_checking || m_status == Status::checking || isUpgrading() || m_status == Status::ready)
        return; // still at work from an earlier visit: shown as it is
    // Forgetting the old address keeps a download from starting on an earlier answer before the
    // new check has given its own.
    m_packageUrl.clear();
    m_progress = 0;
    m_downloaded = 0;
    // -1 stands for a size not known yet, as opposed to an empty file.
    m_total = -1;
    m_dialogOpen = false;
    enter(Status::idle, QString());
    checkUpdate(true);
}

void UpgradeFlow::endVisit()
{
    // Unlike closeDialog, this does not ask dialogClosable: leaving the page hides the dialog even
    // during a download, which carries on.
    if (!m_dialogOpen)
        return;
    m_dialogOpen = false;
    emit changed();
}

// ---- check ----

void UpgradeFlow::checkUpdate(bool silent)
{
    launchDetached(checkUpdateTask(silent));
}

QCoro::Task<> UpgradeFlow::checkUpdateTask(bool silent)
{
    // One check at a time, and none once a download is under way: from "downloading" to
    // "installing" the installer is on its way and a check has nothing to offer.
    if (!updatesOn())
        co_return;
    if (m_checking || isUpgrading() || m_status == Status::ready)
        co_return;
    // Kept apart from m_status because showUpdateDialog can turn "checking" into "available" while
    // the request still runs; the status alone would then let a second check in.
    m_checking = true;
    enter(Status::checking, QStringLiteral("正在检查新版本…"));

    // The flow may be destroyed during the wait. The QPointer tells that afterwards, and the local
    // shared_ptr keeps the service alive until its call has returned.
    QPointer<UpgradeFlow> self(this);
    const std::shared_ptr<UpgradeService> service = m_service;
    const QString version = AppInfo::version;
    // The handlers below only note the kind of failure; the state is changed after the check of
    // self, since members may be gone by then.
    enum class Failure { none, answer, network } failure = Failure::none;
    std::optional<UpgradeInfo> info;
    try {
        info = co_await service->checkForUpdate(version);
    } catch (const UpgradeAnswerError &) {
        failure = Failure::answer; // logged by the service
    } catch (const std::exception &) {
        failure = Failure::network;
    }
    if (!self)
        co_return;
    // Cleared ahead of the early return below, otherwise a check overtaken by a download would
    // block all later ones.
    m_checking = false;
    if (isUpgrading() || m_status == Status::ready) {
        // A download began while the check ran (from the dialog): its state stays.
        emit changed();
        co_return;
    }
    if (failure == Failure::answer) {
        enter(Status::error, QStringLiteral("检查更新失败：服务器返回的内容无法识别"));
        if (!silent)
            emit snackRequested(QStringLiteral("检查失败"), QStringLiteral("更新服务器返回的内容无法识别"),
                                QStringLiteral("danger"));
    } else if (failure == Failure::network) {
        enter(Status::error, QStringLiteral("检查更新失败，请检查网络"));
        if (!silent)
            emit snackRequested(QStringLiteral("检查失败"), QStringLiteral("无法连接更新服务器，请检查网络"),
                                QStringLiteral("danger"));
    } else if (info) {
        // Stored before the status is announced: a receiver of changed may start the download at
        // once, and that needs the address.
        m_packageUrl = info->packageUrl;
        enter(Status::available, QStringLiteral("发现新版本，可立即更新"));
        showUpdateDialog();
    } else {
        m_packageUrl.clear();
        // An empty answer has two meanings: nothing newer, or a package for another platform. Only
        // the service's last error tells them apart, and the second is shown as an error, not as
        // "latest".
        if (service->lastCheckError() == QLatin1String("platform-mismatch")) {
            const QString message = QStringLiteral("后台返回的安装包不适用于当前平台，请检查升级配置");
            enter(Status::error, message);
            if (!silent)
                emit snackRequested(QStringLiteral("检查更新"), message, QStringLiteral("danger"));
        } else {
            enter(Status::latest, QStringLiteral("当前已是最新版本 v") + version);
            if (!silent)
                emit snackRequested(QStringLiteral("检查更新"), QStringLiteral("当前已是最新版本 V") + version,
                                    QStringLiteral("success"));
        }
    }
}

// ---- download ----

void UpgradeFlow::downloadAndInstallUpgrade()
{
    launchDetached(downloadAndInstallTask());
}

QCoro::Task<> UpgradeFlow::downloadAndInstallTask()
{
    if (!updatesOn() || isUpgrading() || m_status == Status::ready)
        co_return;
    if (m_packageUrl.isEmpty()) {
        enter(Status::available, QStringLiteral("请先点击「检查更新」"));
        co_return;
    }
    m_progress = 0;
    m_downloaded = 0;
    m_total = -1;
    // A new token for each download, so that an earlier cancel cannot stop this one.
    m_token = std::make_shared<CancelToken>();
    enter(Status::downloading, QStringLiteral("正在下载安装包…"));

    QPointer<UpgradeFlow> self(this);
    const std::shared_ptr<UpgradeService> service = m_service;
    // This task asks its own copy whether it was cancelled, whatever m_token points to by then.
    const std::shared_ptr<CancelToken> token = m_token;
    // Captures the QPointer, not this, because the service may still report progress after the
    // flow is gone.
    auto progress = [self](qint64 received, qint64 total) {
        if (!self)
            return;
        self->m_downloaded = received;
        self->m_total = total;
        // With 30 of 120 bytes the fraction becomes 0.25; while the total is unknown it stays at
        // the 0 set above and only the byte count moves.
        if (total > 0)
            self->m_progress = std::clamp(double(received) / double(total), 0.0, 1.0);
        emit self->changed();
    };
    QString file;
    QString failure;
    try {
        file = co_await service->downloadInstaller(m_packageUrl, token, progress);
    } catch (const std::exception &e) {
        failure = QString::fromUtf8(e.what());
        // A cancelled download may end in an exception too; that is the user's wish and not logged
        // as an error.
        if (!token->isCancelled())
            Logger::error(QStringLiteral("【升级】下载失败: ") + failure, ErrorHooks::currentStackTrace());
    }
    if (!self)
        co_return;
    // An empty path marks a download without a result. After a cancel the status returns to
    // available and m_packageUrl is kept, so the download can be started again without a new
    // check.
    if (file.isEmpty()) {
        if (token->isCancelled())
            enter(Status::available, QStringLiteral("已取消下载"));
        else
            enter(Status::error, QStringLiteral("下载失败: ") + failure);
        co_return;
    }
    m_downloadedFile = file;
    enter(Status::ready, QStringLiteral("下载完成，即将静默安装并重启"));
    // During this pause the status is ready, which offers the install button; a press starts
    // installTask early.
    co_await QCoro::sleepFor(m_beforeInstall);
    if (!self)
        co_return;
    co_await installTask();
}

void UpgradeFlow::cancelUpgradeDownload()
{
    // Only asks for the stop. The status changes later, in downloadAndInstallTask, once the
    // service's call has ended.
    if (m_token)
        m_token->cancel();
}

// ---- install ----

void UpgradeFlow::installDownloadedPackage()
{
    launchDetached(installTask());
}

QCoro::Task<> UpgradeFlow::installTask()
{
    // The button and the timed start after a download both lead here, so the second to arrive must
    // find the first at work and leave.
    if (m_status == Status::installing)
        co_return; // the installer is being started already
    // The file is looked for again because it may have been removed since the download ended.
    if (m_downloadedFile.isEmpty() || !QFileInfo::exists(m_downloadedFile)) {
        enter(Status::error, QStringLiteral("安装包不存在，请重新下载"));
        co_return;
    }
    enter(Status::installing, QStringLiteral("正在安装…"));
    QPointer<UpgradeFlow> self(this);
    const std::shared_ptr<UpgradeService> service = m_service;
    const bool started = co_await service->installAndRelaunch(m_downloadedFile);
    if (!self)
        co_return;
    if (!started) {
        if (service->lastInstallFailure() == UpgradeService::InstallFailure::unsupportedPlatform)
            enter(Status::error, QStringLiteral("安装包已通过校验，但它是 Windows 安装程序，当前系统无法安装"));
        else
            enter(Status::error, QStringLiteral("安装失败，请手动安装或联系技术支持"));
        co_return;
    }
    // Set without enter so the status stays installing, which refuses another installation until
    // the program ends.
    m_message = QStringLiteral("安装已启动，程序即将重启");
    emit changed();
    co_await QCoro::sleepFor(m_beforeExit);
    if (!self)
        co_return;
    // An empty exit function is allowed and leaves the program running; calling it unchecked would
    // throw.
    if (m_exit)
        m_exit(0);
}

// ---- website ----

void UpgradeFlow::openInBrowser()
{
    if (!m_opener || m_vendorUrl.isEmpty())
        return;
    // The lambda captures nothing and takes its values as parameters: those are copied into the
    // coroutine and live as long as it does, whereas captures would die with the lambda when
    // openInBrowser returns.
    auto open = [](std::shared_ptr<UrlOpener> opener, QString url) -> QCoro::Task<> {
        try {
            co_await opener->open(url);
        } catch (...) {
            // opening the website is a courtesy: every failure is ignored
        }
    };
    launchDetached(open(m_opener, m_vendorUrl));
}
