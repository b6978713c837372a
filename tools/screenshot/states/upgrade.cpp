// The About tab's upgrade card and the upgrade dialog in each state.
//   --state upgrade:NAME shows the card in state NAME; --state upgrade-dialog:NAME opens
//   the dialog too. NAME: idle, checking, available, latest, mismatch, failed, downloading,
//   downloading-unknown, ready, installing, install-failed.
#include "../screenshotstate.h"

#include "services/upgradeflow.h"
#include "core/appinfo.h"

#include <QMap>

namespace {

using Status = UpgradeFlow::Status;

// What one NAME puts on the card. Entries that give only a status and a message keep the defaults:
// nothing downloaded and a total of -1, the value downloading-unknown also uses for a size not
// known.
struct Look
{
    Status status;
    QString message;
    qint64 downloaded = 0;
    qint64 total = -1;
};

// The map is built on the first call, not at program start, so its use of AppInfo::version does
// not hang on the order in which files set up their statics. Several names share Status::error and
// differ only in their message. For downloading, 22282240 of 52428800 bytes is 42.5 %.
const QMap<QString, Look> &looks()
{
    static const QMap<QString, Look> map{
        {QStringLiteral("idle"), {Status::idle, QString()}},
        {QStringLiteral("checking"), {Status::checking, QStringLiteral("正在检查新版本…")}},
        {QStringLiteral("available"), {Status::available, QStringLiteral("发现新版本，可立即更新")}},
        {QStringLiteral("latest"), {Status::latest, QStringLiteral("当前已是最新版本 v") + AppInfo::version}},
        {QStringLiteral("mismatch"), {Status::error, QStringLiteral("后台返回的安装包不适用于当前平台，请检查升级配置")}},
        {QStringLiteral("failed"), {Status::error, QStringLiteral("检查更新失败，请检查网络")}},
        {QStringLiteral("downloading"), {Status::downloading, QStringLiteral("正在下载安装包…"), 22282240, 52428800}},
        {QStringLiteral("downloading-unknown"), {Status::downloading, QStringLiteral("正在下载安装包…"), 524288, -1}},
        {QStringLiteral("ready"), {Status::ready, QStringLiteral("下载完成，即将静默安装并重启"), 52428800, 52428800}},
        {QStringLiteral("installing"), {Status::installing, QStringLiteral("正在安装…"), 52428800, 52428800}},
        {QStringLiteral("install-failed"), {Status::error, QStringLiteral("安装失败，请手动安装或联系技术支持")}},
    };
    return map;
}

void show(ScreenshotContext &context, bool dialog)
{
    UpgradeFlow *flow = UpgradeFlow::shared();
    if (!flow)
        return;
    // Names must match exactly; an unknown or absent one falls back to idle with no message.
    const Look look = looks().value(context.argument, Look{Status::idle, QString()});
    flow->preview(look.status, look.message, look.downloaded, look.total, dialog);
}

} // namespace

// Both states act in the later slot and share the same looks, so a new entry in the map serves the
// card and the dialog alike.
static const ScreenshotState card(QStringLiteral("upgrade"),
                                  QStringLiteral("console About tab with the upgrade card in a state (upgrade:NAME)"),
                                  nullptr, [](ScreenshotContext &c) { show(c, false); });
static const ScreenshotState dialog(QStringLiteral("upgrade-dialog"),
                                    QStringLiteral("the upgrade dialog over the console (upgrade-dialog:NAME)"),
                                    nullptr, [](ScreenshotContext &c) { show(c, true); });
