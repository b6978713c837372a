#pragma once

#include "../../core/appexport.h"
#include "../../services/upgradeflow.h"
#include "../tabseams.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

// The About tab and the upgrade dialog. The upgrade state lives in the program's
// UpgradeFlow, which outlives the console: a download goes on when the console is left.
class APP_EXPORT AboutLogic : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the console")
    // None when the program registered none.
    Q_PROPERTY(UpgradeFlow *upgrade READ upgrade NOTIFY upgradeChanged)

public:
    explicit AboutLogic(TabSeams seams, QObject *parent = nullptr);

    UpgradeFlow *upgrade() const { return m_upgrade; }
    // The silent update check that every console visit starts without waiting.
    void startSilentUpdateCheck();
    // The console is left: the upgrade dialog goes with it, a download goes on.
    void endUpgradeVisit();

    Q_INVOKABLE void checkUpdate(bool silent = false);
    Q_INVOKABLE void showUpdateDialog();
    Q_INVOKABLE void downloadAndInstallUpgrade();
    Q_INVOKABLE void installDownloadedPackage();
    Q_INVOKABLE void cancelUpgradeDownload();
    Q_INVOKABLE void openInBrowser();

signals:
    void upgradeChanged();

private:
    TabSeams m_seams;
    QPointer<UpgradeFlow> m_upgrade;
};
