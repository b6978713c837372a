#pragma once

#include "../core/appexport.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

class InstallerLauncher;
class InstallerVerifier;

// The result of a check that found an installer.
struct APP_EXPORT UpgradeInfo
{
    QString packageUrl;
};

// Shared between the console and one running download. Cancelling also wakes the download,
// which then drops its connection and its partial file.
class APP_EXPORT CancelToken : public QObject
{
    Q_OBJECT
public:
    bool isCancelled() const { return m_cancelled; }
    void cancel();

signals:
    void cancelled();

private:
    bool m_cancelled = false;
};

// A download that noticed its token was cancelled.
class APP_EXPORT UpgradeCancelledException : public std::exception
{
public:
    const char *what() const noexcept override { return "下载已取消"; }
};

// A failure of the update service; its text is "Exception: " followed by the message, as
// the console shows it.
class APP_EXPORT UpgradeError : public std::runtime_error
{
public:
    explicit UpgradeError(const QString &message);
};

// The server answered the check, but with something that cannot be its answer (too long,
// not UTF-8 text): the network is fine, the server is not.
class APP_EXPORT UpgradeAnswerError : public UpgradeError
{
public:
    using UpgradeError::UpgradeError;
};

// How one service instance reaches the world. The defaults come from the build's
// deployment settings; tests pass their own (a loopback server, short time limits, a
// temporary folder, their own verifier and launcher).
struct APP_EXPORT UpgradeConfig
{
    QUrl baseUrl;      // update server; https, or http on a loopback address; empty: no online update
    QString referer;   // vendor site root sent with downloads; empty: none sent
    QString publisher; // common name the installer's signing certificate must carry
    QString tempRoot;  // "corvane_update" is made inside; the system temporary folder by default
    std::chrono::milliseconds checkOpenTimeout{15000};    // connect, send and receive the headers
    std::chrono::milliseconds checkReadTimeout{15000};    // the whole body once headers arrived
    std::chrono::milliseconds downloadOpenTimeout{30000}; // connect, send and receive the headers
    std::chrono::milliseconds downloadReadTimeout{30000}; // longest silence between two chunks
    qint64 maxCheckBody = 64 * 1024;                      // the answer is an address, not a file
    qint64 maxInstallerSize = qint64(1) << 30;            // 1 GiB; larger is no installer of ours
    std::function<qint64()> nowMs;                        // clock for file names; system clock when empty
    std::shared_ptr<InstallerVerifier> verifier;
    std::shared_ptr<InstallerLauncher> launcher;

    // The build's deployment settings with the platform's verifier and launcher.
    static UpgradeConfig fromBuild();
};

// Asks the vendor's server whether a newer build exists, downloads the installer it names
// with progress and cancellation, verifies its signature and starts it silently. The
// server decides; the program never compares versions itself. Everything runs on the
// calling thread's event loop without blocking it.
class APP_EXPORT UpgradeService
{
public:
    using Progress = std::function<void(qint64 received, qint64 total)>;

    enum class InstallFailure { none, missingFile, verification, unsupportedPlatform, startFailed };

    explicit UpgradeService(UpgradeConfig config = UpgradeConfig::fromBuild());
    ~UpgradeService();

    const UpgradeConfig &config() const { return m_config; }

    static inline const QString checkPath = QStringLiteral("/device/service/getversion.html");
    // Redirects are followed to the same scheme or from http to https, at most this many
    // (HttpFetch::maxRedirects, shared with the bank source).
    static constexpr int maxRedirects = 5;
    static inline const QStringList installerArguments{QStringLiteral("/VERYSILENT"),
                                                       QStringLiteral("/SUPPRESSMSGBOXES"),
                                                       QStringLiteral("/NORESTART"),
                                                       QStringLiteral("/CLOSEAPPLICATIONS")};

    // The check address: base + checkPath with "type=37&clientVersion=<version>", form-encoded.
    static QUrl buildCheckUri(const QUrl &base, const QString &currentVersion);
    QUrl buildCheckUri(const QString &currentVersion) const { return buildCheckUri(m_config.baseUrl, currentVersion); }
    // https anywhere; plain http only to this machine.
    static bool isAllowedServer(const QUrl &address);

    static std::optional<UpgradeInfo> parseVersionBody(const QString &body);
    // The address's path ends in ".exe", in any letter case; the query does not count.
    static bool isPackageUrlForPlatform(const QString &url);
    // At least 2 bytes starting with "MZ"; false when it cannot be read.
    static bool hasExpectedHeader(const QString &file);

    // The check request; returns the body as strict UTF-8 text. Throws on failure.
    QCoro::Task<QString> fetchText(QUrl address);
    // None when the server has no update or named an installer for another platform
    // (lastCheckError() is then "platform-mismatch"). Throws when the check fails.
    QCoro::Task<std::optional<UpgradeInfo>> checkForUpdate(QString currentVersion);
    QString lastCheckError() const { return m_lastCheckError; }

    // Downloads into a new file and returns its path. Throws UpgradeCancelledException when
    // the token was cancelled and UpgradeError (or another std::exception) on failure; no
    // partial file is left behind in either case.
    QCoro::Task<QString> downloadInstaller(QString url, std::shared_ptr<CancelToken> token, Progress onProgress);

    // Verifies the installer's signature and publisher, then starts it. False when the file
    // is missing, fails verification or cannot be started (lastInstallFailure() tells). A
    // file that fails verification is deleted. Outside Windows the file started is the one
    // verified: it is held open meanwhile, and any change to it refuses the start.
    QCoro::Task<bool> installAndRelaunch(QString file);
    bool installOnWindows(const QString &file);
    InstallFailure lastInstallFailure() const { return m_lastInstallFailure; }

    // The folder downloads go to, and the name the next download would get.
    QString downloadFolder() const;
    QString newInstallerPath() const;
    // Makes sure the download folder exists and only this user can reach it; the failure's
    // text, or "" when it is fit for use. Outside Windows the temporary folder is shared by
    // all users: the folder is created owner-only and refused unless it is a directory (not
    // a link) of the current user.
    QString prepareDownloadFolder() const;

private:
    UpgradeConfig m_config;
    QString m_lastCheckError;
    InstallFailure m_lastInstallFailure = InstallFailure::none;
};
