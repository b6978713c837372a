#pragma once

#include "../core/appexport.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <chrono>
#include <functional>
#include <memory>

class CancelToken;
class UpgradeService;
class UrlOpener;

// The upgrade state and its flow: check, dialog, download, install, end of the program.
// It lives as long as the program (the shell owns it), not as long as one console visit:
// a download keeps running when the console is left, and its completion still installs
// and ends the program. The console shows it (About tab, upgrade dialog) and starts a
// visit with beginVisit().
class APP_EXPORT UpgradeFlow : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("UpgradeFlow is owned by the shell")

    Q_PROPERTY(bool isCheckingUpdate READ isCheckingUpdate NOTIFY changed)
    Q_PROPERTY(Status status READ status NOTIFY changed)
    Q_PROPERTY(QString upgradeStatus READ upgradeStatus NOTIFY changed)
    Q_PROPERTY(QString upgradeMessage READ upgradeMessage NOTIFY changed)
    Q_PROPERTY(QString packageUrl READ packageUrl NOTIFY changed)
    Q_PROPERTY(double downloadProgress READ downloadProgress NOTIFY changed)
    Q_PROPERTY(qint64 downloadedBytes READ downloadedBytes NOTIFY changed)
    Q_PROPERTY(qint64 totalBytes READ totalBytes NOTIFY changed)
    Q_PROPERTY(QString downloadedFile READ downloadedFile NOTIFY changed)
    Q_PROPERTY(bool isUpgrading READ isUpgrading NOTIFY changed)
    Q_PROPERTY(QString version READ version CONSTANT)
    Q_PROPERTY(QString vendorUrl READ vendorUrl CONSTANT)
    Q_PROPERTY(QString vendorHost READ vendorHost CONSTANT)
    Q_PROPERTY(bool updatesOn READ updatesOn NOTIFY changed)
    Q_PROPERTY(QString offMessage READ offMessage NOTIFY changed)

    // What the card shows.
    Q_PROPERTY(bool downloading READ downloading NOTIFY changed)
    Q_PROPERTY(bool installing READ installing NOTIFY changed)
    Q_PROPERTY(bool failed READ failed NOTIFY changed)
    Q_PROPERTY(bool canUpdate READ canUpdate NOTIFY changed)
    Q_PROPERTY(bool canInstall READ canInstall NOTIFY changed)
    Q_PROPERTY(QString cardMessage READ cardMessage NOTIFY changed)
    Q_PROPERTY(bool checkBusy READ checkBusy NOTIFY changed)
    Q_PROPERTY(bool checkEnabled READ checkEnabled NOTIFY changed)
    Q_PROPERTY(bool totalKnown READ totalKnown NOTIFY changed)
    Q_PROPERTY(QString sizeText READ sizeText NOTIFY changed)
    Q_PROPERTY(QString percentText READ percentText NOTIFY changed)

    // The upgrade dialog: open or not, and what it shows for the current state.
    Q_PROPERTY(bool dialogOpen READ dialogOpen NOTIFY changed)
    Q_PROPERTY(QString dialogTitle READ dialogTitle NOTIFY changed)
    Q_PROPERTY(QString dialogSubtitle READ dialogSubtitle NOTIFY changed)
    Q_PROPERTY(QString dialogIcon READ dialogIcon NOTIFY changed)
    Q_PROPERTY(QString dialogTone READ dialogTone NOTIFY changed)
    Q_PROPERTY(bool panelDownload READ panelDownload NOTIFY changed)
    Q_PROPERTY(bool panelDone READ panelDone NOTIFY changed)
    Q_PROPERTY(bool panelError READ panelError NOTIFY changed)
    Q_PROPERTY(QVariantList dialogActions READ dialogActions NOTIFY changed)
    Q_PROPERTY(bool dialogClosable READ dialogClosable NOTIFY changed)

public:
    enum class Status { idle, checking, available, latest, error, downloading, ready, installing };
    Q_ENUM(Status)
    // Whether the program updates itself: with an update address it does; without one, or
    // when the system's packages update it, it never checks, downloads or reports anything.
    enum class Availability { on, noAddress, systemPackages };
    Q_ENUM(Availability)
    // The dialog's body.
    enum class Panel { none, download, done, error };
    Q_ENUM(Panel)

    UpgradeFlow(std::shared_ptr<UpgradeService> service, std::shared_ptr<UrlOpener> opener,
                QObject *parent = nullptr);
    ~UpgradeFlow() override;

    // The program's one flow, registered by the shell at start-up; nullptr before that
    // (and in tests that register none).
    static UpgradeFlow *shared();
    static void setShared(std::unique_ptr<UpgradeFlow> flow);

    // Test and tool seams: the two fixed waits, and how the program ends.
    void setDelays(std::chrono::milliseconds beforeInstall, std::chrono::milliseconds beforeExit);
    void setExitProgram(std::function<void(int code)> exitProgram);
    void setVendorUrl(const QString &url) { m_vendorUrl = url; }
    // Set by the shell from the build; the default follows the service's address.
    void setAvailability(Availability availability);
    Availability availability() const { return m_availability; }
    bool updatesOn() const { return m_availability == Availability::on; }
    // What the About tab says instead of the update card while updates are off.
    QString offMessage() const;
    UpgradeService *service() const { return m_service.get(); }
    // Shows a state without running anything (screenshot tool and gallery only).
    void preview(Status status, const QString &message, qint64 downloaded = 0, qint64 total = -1,
                 bool dialogOpen = false);

    bool isCheckingUpdate() const { return m_checking; }
    Status status() const { return m_status; }
    QString upgradeStatus() const;
    QString upgradeMessage() const { return m_message; }
    QString packageUrl() const { return m_packageUrl; }
    double downloadProgress() const { return m_progress; }
    qint64 downloadedBytes() const { return m_downloaded; }
    qint64 totalBytes() const { return m_total; }
    QString downloadedFile() const { return m_downloadedFile; }
    std::shared_ptr<CancelToken> cancelToken() const { return m_token; }
    bool isUpgrading() const { return m_status == Status::downloading || m_status == Status::installing; }
    QString version() const;
    QString vendorUrl() const { return m_vendorUrl; }
    QString vendorHost() const;

    bool downloading() const { return m_status == Status::downloading; }
    bool installing() const { return m_status == Status::installing; }
    bool failed() const { return m_status == Status::error; }
    bool canUpdate() const { return m_status == Status::available; }
    bool canInstall() const { return m_status == Status::ready; }
    QString cardMessage() const;
    bool checkBusy() const { return m_checking || m_status == Status::checking; }
    bool checkEnabled() const { return !checkBusy() && !isUpgrading(); }
    bool totalKnown() const { return m_total >= 1; }
    QString sizeText() const;
    QString percentText() const;

    bool dialogOpen() const { return m_dialogOpen; }
    QString dialogTitle() const;
    QString dialogSubtitle() const;
    QString dialogIcon() const;
    QString dialogTone() const;
    Panel dialogPanel() const;
    bool panelDownload() const { return dialogPanel() == Panel::download; }
    bool panelDone() const { return dialogPanel() == Panel::done; }
    bool panelError() const { return dialogPanel() == Panel::error; }
    // Each action: { key, label, variant, icon, enabled }; pass the key to dialogAction().
    QVariantList dialogActions() const;
    bool dialogClosable() const;

    // A byte count as text: "512 B", "1.5 KB", "1.0 MB".
    Q_INVOKABLE static QString formatSize(qint64 bytes);

    // The console opens: back to "idle" and a silent check, unless a check, download or
    // installation is still running from an earlier visit, which is shown as it is.
    void beginVisit();
    // The console closes: its dialog goes with it; running work goes on.
    void endVisit();

    Q_INVOKABLE void checkUpdate(bool silent = false);
    Q_INVOKABLE void showUpdateDialog();
    Q_INVOKABLE void closeDialog();
    Q_INVOKABLE void dialogAction(const QString &key);
    Q_INVOKABLE void downloadAndInstallUpgrade();
    Q_INVOKABLE void installDownloadedPackage();
    Q_INVOKABLE void cancelUpgradeDownload();
    Q_INVOKABLE void openInBrowser();

    // The flows themselves, for callers that wait for them (tests).
    QCoro::Task<> checkUpdateTask(bool silent);
    QCoro::Task<> downloadAndInstallTask();
    QCoro::Task<> installTask();

signals:
    void changed();
    // A snackbar for the console; tone is "success", "warning", "danger" or "neutral".
    void snackRequested(const QString &title, const QString &message, const QString &tone);

private:
    void enter(Status status, const QString &message);

    std::shared_ptr<UpgradeService> m_service;
    std::shared_ptr<UrlOpener> m_opener;
    std::function<void(int)> m_exit;
    std::chrono::milliseconds m_beforeInstall{600};
    std::chrono::milliseconds m_beforeExit{1200};
    QString m_vendorUrl;
    Availability m_availability = Availability::on;

    bool m_checking = false;
    Status m_status = Status::idle;
    QString m_message;
    QString m_packageUrl;
    double m_progress = 0;
    qint64 m_downloaded = 0;
    qint64 m_total = -1;
    std::shared_ptr<CancelToken> m_token;
    QString m_downloadedFile;
    bool m_dialogOpen = false;
};
