/*
 * Ties the console to the shared upgrade flow. startSilentUpdateCheck() comes first: it fetches
 * the flow, connects its notices and begins a visit, which endUpgradeVisit() ends. The operations
 * in between are passed straight on, and do nothing while m_upgrade is null.
 */
#include "settinglogic.h"

#include "../../services/upgradeflow.h"

void SettingLogic::startSilentUpdateCheck()
{
    m_upgrade = UpgradeFlow::shared();
    emit upgradeChanged();
    if (!m_upgrade)
        return;
    // The flow's notices reach the window only while this console is open.
    connect(m_upgrade, &UpgradeFlow::snackRequested, this,
            [this](const QString &title, const QString &message, const QString &tone) {
                // The flow names its tones as text; an unknown name is shown as neutral.
                SnackTone t = SnackTone::neutral;
                if (tone == QLatin1String("success"))
                    t = SnackTone::success;
                else if (tone == QLatin1String("warning"))
                    t = SnackTone::warning;
                else if (tone == QLatin1String("danger"))
                    t = SnackTone::danger;
                snack(title, message, t);
            });
    // Begun after the connection is made, so a notice raised during this call is not lost.
    m_upgrade->beginVisit();
}

void SettingLogic::endUpgradeVisit()
{
    if (!m_upgrade)
        return;
    // Drops all connections from the flow to this console before the visit ends, so a notice
    // raised by endVisit() no longer reaches it.
    disconnect(m_upgrade, nullptr, this, nullptr);
    m_upgrade->endVisit();
}

void SettingLogic::checkUpdate(bool silent)
{
    if (m_upgrade)
        m_upgrade->checkUpdate(silent);
}

void SettingLogic::showUpdateDialog()
{
    if (m_upgrade)
        m_upgrade->showUpdateDialog();
}

void SettingLogic::downloadAndInstallUpgrade()
{
    if (m_upgrade)
        m_upgrade->downloadAndInstallUpgrade();
}

void SettingLogic::installDownloadedPackage()
{
    if (m_upgrade)
        m_upgrade->installDownloadedPackage();
}

void SettingLogic::cancelUpgradeDownload()
{
    if (m_upgrade)
        m_upgrade->cancelUpgradeDownload();
}

void SettingLogic::openInBrowser()
{
    if (m_upgrade)
        m_upgrade->openInBrowser();
}
