/*
 * Builds the long-lived services at start-up and gives the rest of the program access to them.
 * init opens the settings first and stops there on failure, then registers the theme, upgrade flow
 * and bank sync, and last waits for the question database. The theme service and bank sync are
 * owned here; the settings store and upgrade flow are handed to their own shared slots.
 * startBankSync does nothing until the bank sync is registered.
 */
#include "injection.h"

#include "../bank/questiondbservice.h"
#include "../core/firstframe.h"
#include "../core/logger.h"
#include "../core/settingsstore.h"
#include "../design/themeservice.h"
#include "../services/banksync.h"
#include "../services/platformseams.h"
#include "../services/upgradeflow.h"
#include "../services/upgradeservice.h"

#include "buildconfig.h"

#include <QTimer>
#include <memory>
#include <stdexcept>

namespace {
std::unique_ptr<ThemeService> g_theme;
std::unique_ptr<BankSync> g_bankSync;
} // namespace

SettingsStore *Injection::settings()
{
    return SettingsStore::shared();
}

ThemeService *Injection::theme()
{
    return g_theme.get();
}

bool Injection::openSettings(QString *error)
{
    QString malformed;
    std::unique_ptr<SettingsStore> store = SettingsStore::open(error, QString(), &malformed);
    if (store && !malformed.isEmpty())
        Logger::error(QStringLiteral("设置文件格式有误，已读取其余可识别的设置项: ") + malformed);
    // Taken before the move, which leaves store null. A failed open still replaces the shared
    // store, with null.
    const bool opened = store != nullptr;
    SettingsStore::setShared(std::move(store));
    return opened;
}

void Injection::registerThemeService()
{
    g_theme = std::make_unique<ThemeService>();
    g_theme->onInit();
}

void Injection::registerUpgradeFlow()
{
    auto flow = std::make_unique<UpgradeFlow>(std::make_shared<UpgradeService>(), makePlatformUrlOpener());
    if (!buildconfig::selfUpdate)
        flow->setAvailability(UpgradeFlow::Availability::systemPackages);
    UpgradeFlow::setShared(std::move(flow));
}

void Injection::registerBankSync()
{
    g_bankSync = std::make_unique<BankSync>();
}

void Injection::startBankSync()
{
    BankSync *sync = g_bankSync.get();
    if (!sync)
        return;
    FirstFrame *frame = FirstFrame::instance();
    if (frame->shown()) {
        // Posted rather than called, so the caller finishes first; with sync as context, the call
        // is dropped if sync is deleted before then.
        QTimer::singleShot(0, sync, &BankSync::start);
        return;
    }
    // The slot needs the handle of its own connection, which exists only once connect has
    // returned, so both share it on the heap.
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = QObject::connect(frame, &FirstFrame::shownChanged, sync, [sync, frame, connection] {
        if (!frame->shown())
            return;
        QObject::disconnect(*connection);
        sync->start();
    });
}

QCoro::Task<> Injection::init(std::function<void()> whileDatabaseOpens)
{
    QString error;
    if (!openSettings(&error))
        throw std::runtime_error(error.toStdString());
    registerThemeService();
    registerUpgradeFlow();
    registerBankSync();

    // Awaited only further down, so the callback runs between the request and the wait.
    auto opened = QuestionDbService::init();
    if (whileDatabaseOpens)
        whileDatabaseOpens();
    const QString failure = co_await opened;
    if (failure.isEmpty())
        Logger::info(QStringLiteral("数据库初始化成功"));
    else
        Logger::info(QStringLiteral("数据库初始化失败: ") + failure);
}

void Injection::setSettingsForTesting(std::unique_ptr<SettingsStore> store)
{
    SettingsStore::setShared(std::move(store));
}

void Injection::resetForTesting()
{
    UpgradeFlow::setShared(nullptr);
    g_bankSync.reset();
    g_theme.reset();
    SettingsStore::setShared(nullptr);
}
