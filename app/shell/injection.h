#pragma once

#include "../core/appexport.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <functional>
#include <memory>

class SettingsStore;
class ThemeService;

// The process-wide shared services, registered once at start-up in a fixed order:
// the settings store, the theme service, the upgrade flow, then the question database.
class APP_EXPORT Injection
{
public:
    // Throws std::runtime_error when the settings store cannot be opened; a database
    // that cannot be opened is logged and start-up goes on. `whileDatabaseOpens` runs
    // once the settings and the theme are in place, while the database opens on its
    // thread (start-up reads ahead there what the first screen will need).
    static QCoro::Task<> init(std::function<void()> whileDatabaseOpens = {});

    static SettingsStore *settings();
    static ThemeService *theme();

    // Test support: registers an already opened store (or none) without the rest.
    static void setSettingsForTesting(std::unique_ptr<SettingsStore> store);
    static void resetForTesting();

    // Opens the settings store and registers it; false with error when it cannot be read.
    static bool openSettings(QString *error);
    static void registerThemeService();
    // The upgrade state and flow, which outlive every console visit, with the build's
    // update server and the platform's installer verification and start.
    static void registerUpgradeFlow();
    // The bank source follower (BankSync::instance()); its checks start with startBankSync().
    static void registerBankSync();
    // Starts the bank source's schedule once the window's first frame is on screen: its
    // first check never delays start-up.
    static void startBankSync();
};
