// The About tab: the running version and the upgrade flow's card and dialog.

#include "aboutlogic.h"

// Passes the tab's upgrade commands on to the shared UpgradeFlow and turns the flow's notices into
// window notices. startSilentUpdateCheck has to run first, since it fetches the flow: before that,
// or when there is none, the commands do nothing. endUpgradeVisit closes what it opened.
AboutLogic::AboutLogic(TabSeams seams, QObject *parent)
    : QObject(parent)
    , m_seams(std::move(seams))
{
}

void AboutLogic::startSilentUpdateCheck()
{
    m_upgrade = UpgradeFlow::shared();
    emit upgradeChanged();
    if (!m_upgrade)
        return;
    // The flow's notices reach the window only while this console is open.
    connect(m_upgrade, &UpgradeFlow::snackRequested, this,
            [this](const QString &title, const QString &message, const QString &tone) {
                // A tone that matches none of the three names stays neutral.
                NoticeTone t = NoticeTone::neutral;
                if (tone == QLatin1String("success"))
                    t = NoticeTone::success;
                else if (tone == QLatin1String("warning"))
                    t = NoticeTone::warning;
                else if (tone == QLatin1String("danger"))
                    t = NoticeTone::danger;
                m_seams.notify(title, message, t);
            });
    // Comes after the connect, so a notice raised during beginVisit already reaches the window.
    m_upgrade->beginVisit();
}

void AboutLogic::endUpgradeVisit()
{
    if (!m_upgrade)
        return;
    // Cuts only the flow's connections to this object; if they stayed, another
    // startSilentUpdateCheck would show each notice twice.
    disconnect(m_upgrade, nullptr, this, nullptr);
    m_upgrade->endVisit();
}

void AboutLogic::checkUpdate(bool silent)
{
    if (m_upgrade)
        m_upgrade->checkUpdate(silent);
}

void AboutLogic::showUpdateDialog()
{
    if (m_upgrade)
        m_upgrade->showUpdateDialog();
}

void AboutLogic::downloadAndInstallUpgrade()
{
    if (m_upgrade)
        m_upgrade->downloadAndInstallUpgrade();
}

void AboutLogic::installDownloadedPackage()
{
    if (m_upgrade)
        m_upgrade->installDownloadedPackage();
}

void AboutLogic::cancelUpgradeDownload()
{
    if (m_upgrade)
        m_upgrade->cancelUpgradeDownload();
}

void AboutLogic::openInBrowser()
{
    if (m_upgrade)
        m_upgrade->openInBrowser();
}
