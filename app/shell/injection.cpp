#include "injection.h"

#include "../bank/questiondbservice.h"
#include "../core/logger.h"
#include "../core/settingsstore.h"
#include "../design/themeservice.h"
#include "../services/platformseams.h"
#include "../services/upgradeflow.h"
#include "../services/upgradeservice.h"

#include <stdexcept>

namespace {
std::unique_ptr<ThemeService> g_theme;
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
    UpgradeFlow::setShared(
        std::make_unique<UpgradeFlow>(std::make_shared<UpgradeService>(), makePlatformUrlOpener()));
}

QCoro::Task<> Injection::init(std::function<void()> whileDatabaseOpens)
{
    QString error;
    if (!openSettings(&error))
        throw std::runtime_error(error.toStdString());
    registerThemeService();
    registerUpgradeFlow();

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
    g_theme.reset();
    SettingsStore::setShared(nullptr);
}
