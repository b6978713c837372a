/*
 * Carries an update through three steps that a caller chains: checkForUpdate() yields a package
 * address, downloadInstaller() turns it into a file path, and installAndRelaunch() verifies and
 * starts that file. Both network steps work alike: a manager of their own, a wait for the headers,
 * then a loop that drains what has arrived, tests for the end and waits again. They report failure
 * by throwing, while installation returns false and keeps the reason. The steps share the
 * configuration and two "last" fields, each reset when its step begins, so read those before the
 * next call.
 */
#include "upgradeservice.h"

#include "httpfetch.h"
#include "installerseams.h"
#include "platformseams.h"
#include "replywatch.h"
#include "../core/errorhooks.h"
#include "../core/logger.h"

#include "buildconfig.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QStringDecoder>
#include <memory>

#ifndef Q_OS_WIN
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

using namespace HttpFetch;

namespace {

const QByteArray kCheckAgent = "Mozilla/5.0 (compatible; quizmoor)";
const QByteArray kDownloadAgent = "Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) "
                                  "Chrome/120.0 Safari/537.36";

// application/x-www-form-urlencoded: unreserved characters stay, space becomes "+",
// every other byte of the UTF-8 text is percent-encoded.
QByteArray formEncode(const QString &text)
{
    // "1.2 β" becomes "1.2+%CE%B2": the space turns into "+", and β is two UTF-8 bytes, each
    // encoded separately.
    QByteArray out;
    for (const char c : text.toUtf8()) {
        // Plain char may be signed; without the cast, bytes from 0x80 up would be negative and
        // give wrong hex digits.
        const auto u = static_cast<unsigned char>(c);
        if ((u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '-' || u == '.' ||
            u == '_' || u == '~')
            out += c;
        else if (u == ' ')
            out += '+';
        else
            out += '%' + QByteArray::number(u, 16).toUpper().rightJustified(2, '0');
    }
    return out;
}

#ifndef Q_OS_WIN
// Reads errno, so it has to run right after the failed call, before another call can overwrite it.
QString systemError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

// Holds a downloaded installer open from before its verification until its start, and
// tells whether the name still leads to that very file, unchanged.
class HeldFile
{
public:
    // Does not throw: a failure is kept as text, and installAndRelaunch() asks problem() before it
    // goes on.
    explicit HeldFile(const QString &path)
        : m_path(QFile::encodeName(path))
    {
        // O_NOFOLLOW makes the open fail when the name itself is a symbolic link; O_CLOEXEC keeps
        // the descriptor from passing to a program started later.
        m_fd = ::open(m_path.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        if (m_fd < 0) {
            m_problem = QStringLiteral("无法打开安装包：") + systemError();
            return;
        }
        // Asks the descriptor, not the name, so the facts belong to the file actually opened. They
        // are also the baseline that changedSince() compares with.
        if (::fstat(m_fd, &m_seen) != 0)
            m_problem = QStringLiteral("无法读取安装包信息：") + systemError();
        else if (!S_ISREG(m_seen.st_mode))
            m_problem = QStringLiteral("安装包不是普通文件");
        else if (m_seen.st_uid != ::geteuid())
            m_problem = QStringLiteral("安装包属于其他用户");
    }
    ~HeldFile()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    // A copy would close the same descriptor a second time.
    HeldFile(const HeldFile &) = delete;
    HeldFile &operator=(const HeldFile &) = delete;

    // Why the file is unfit, or "".
    QString problem() const { return m_problem; }

    // "" when the name still leads to the file held open and neither was changed since.
    QString changedSince() const
    {
        // "now" describes the file held open, "named" whatever the name leads to at this moment.
        // lstat() does not follow links, so a link put in the file's place is seen as itself.
        struct stat now = {};
        struct stat named = {};
        if (::fstat(m_fd, &now) != 0 || ::lstat(m_path.constData(), &named) != 0)
            return QStringLiteral("安装包已不存在");
        // Device and inode tell whether it is the same file; size and times tell whether it was
        // altered. A different file moved onto the name shows another inode in "named". A write in
        // place that restores the modification time still moves the change time.
        const auto same = [](const struct stat &a, const struct stat &b) {
            return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
                   a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec &&
                   a.st_ctim.tv_sec == b.st_ctim.tv_sec && a.st_ctim.tv_nsec == b.st_ctim.tv_nsec;
        };
        if (!same(now, m_seen) || !same(named, m_seen))
            return QStringLiteral("安装包在校验期间被替换或改动");
        return {};
    }

private:
    QByteArray m_path;
    // -1 means nothing was opened, and the destructor then closes nothing.
    int m_fd = -1;
    struct stat m_seen = {};
    QString m_problem;
};
#else
// Windows keeps each user's temporary folder to that user: nothing to hold.
class HeldFile
{
public:
    // Same interface with empty answers, so installAndRelaunch() needs no platform branches.
    explicit HeldFile(const QString &) {}
    QString problem() const { return {}; }
    QString changedSince() const { return {}; }
};
#endif

} // namespace

void CancelToken::cancel()
{
    if (m_cancelled)
        return;
    // Set before the signal, so that a download woken by it already finds isCancelled() true.
    // Later calls return above and emit nothing.
    m_cancelled = true;
    emit cancelled();
}

// toStdString() produces UTF-8, so what() has to be read back as UTF-8, as checkForUpdate() does
// for its log.
UpgradeError::UpgradeError(const QString &message)
    : std::runtime_error((QStringLiteral("Exception: ") + message).toStdString())
{}

UpgradeConfig UpgradeConfig::fromBuild()
{
    // tempRoot and nowMs stay empty here; the UpgradeService constructor fills them in.
    UpgradeConfig config;
    config.baseUrl = QUrl(QString::fromUtf8(buildconfig::updateBaseUrl));
    config.referer = QString::fromUtf8(buildconfig::vendorReferer);
    config.publisher = QString::fromUtf8(buildconfig::publisher);
    config.verifier = makePlatformInstallerVerifier();
    config.launcher = makePlatformInstallerLauncher();
    return config;
}

UpgradeService::UpgradeService(UpgradeConfig config)
    : m_config(std::move(config))
{
    if (m_config.tempRoot.isEmpty())
        m_config.tempRoot = QDir::tempPath();
    if (!m_config.nowMs)
        m_config.nowMs = [] { return QDateTime::currentMSecsSinceEpoch(); };
}

UpgradeService::~UpgradeService() = default;

QUrl UpgradeService::buildCheckUri(const QUrl &base, const QString &currentVersion)
{
    QUrl url = base;
    QString path = url.path();
    // checkPath brings its own leading slash, so a base path of "/app//" is cut to "/app" before
    // the two are joined.
    while (path.endsWith(u'/'))
        path.chop(1);
    url.setPath(path + checkPath);
    url.setQuery(QString::fromLatin1("type=37&clientVersion=" + formEncode(currentVersion)), QUrl::StrictMode);
    url.setFragment(QString());
    return url;
}

bool UpgradeService::isAllowedServer(const QUrl &address)
{
    return HttpFetch::isAllowedServer(address);
}

std::optional<UpgradeInfo> UpgradeService::parseVersionBody(const QString &body)
{
    QString text = body.trimmed();
    // Quotes go wherever they stand, so an address sent as a JSON string reads like a bare one.
    // The second trim removes blanks that were inside the quotes.
    text.remove(u'"');
    text = text.trimmed();
    if (text.isEmpty() || text == QLatin1String("1") || text.compare(QLatin1String("null"), Qt::CaseInsensitive) == 0)
        return std::nullopt;
    if (text.startsWith(QLatin1String("http://")) || text.startsWith(QLatin1String("https://")))
        return UpgradeInfo{text};
    // Any other text counts as "no update", not as an error.
    return std::nullopt;
}

bool UpgradeService::isPackageUrlForPlatform(const QString &url)
{
    // "/a/Setup.EXE?v=2" passes, "/a/get?f=x.exe" does not. Text that does not parse as an address
    // is tested whole.
    const QUrl parsed(url, QUrl::StrictMode);
    const QString tested = parsed.isValid() ? parsed.path() : url;
    return tested.toLower().endsWith(QLatin1String(".exe"));
}

bool UpgradeService::hasExpectedHeader(const QString &file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    // A shorter file yields fewer than two bytes, which cannot equal "MZ".
    const QByteArray head = f.read(2);
    return head == QByteArrayLiteral("MZ");
}

// The address is taken by value because the coroutine outlives the call expression; a reference
// could dangle after the first suspension.
QCoro::Task<QString> UpgradeService::fetchText(QUrl address)
{
    if (!isAllowedServer(address))
        throw UpgradeError(QStringLiteral("更新服务器地址必须使用 https：") + address.toString());

    QNetworkAccessManager manager; // fresh: nothing kept alive from an earlier request
    QNetworkRequest request = followingRequest(address);
    request.setRawHeader("user-agent", kCheckAgent);
    QNetworkReply *reply = manager.get(request);
    // Declared after the manager and therefore destroyed before it, on return and on every throw
    // alike.
    ReplyCloser closer{reply};
    ReplyWatch watch(reply);

    co_await awaitHeaders(reply, &watch, m_config.checkOpenTimeout, nullptr);

    QByteArray body;
    // One deadline covers the whole body, so a server that trickles bytes cannot extend it. The
    // download instead passes a duration to each wait.
    const QDeadlineTimer deadline(m_config.checkReadTimeout);
    for (;;) {
        // Data is drained before the end is tested, because a finished reply can still hold unread
        // bytes; the other order would lose the tail.
        if (reply->bytesAvailable() > 0) {
            body += reply->readAll();
            if (body.size() > m_config.maxCheckBody)
                throw UpgradeAnswerError(QStringLiteral("接口返回内容过长（超过 %1 字节）").arg(m_config.maxCheckBody));
            continue;
        }
        if (reply->isFinished())
            break;
        if (!co_await watch.wait(deadline))
            throw UpgradeError(QStringLiteral("读取接口返回超时（%1 秒）").arg(seconds(m_config.checkReadTimeout)));
    }
    if (isTransportError(reply->error()))
        throw UpgradeError(QStringLiteral("网络连接失败：") + reply->errorString());

    // Stateless makes a sequence cut off at the end an error instead of input saved for a next
    // call. Decoding happens on conversion to QString, so hasError() means something only after
    // that line.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
    const QString text = decoder(body);
    if (decoder.hasError())
        throw UpgradeAnswerError(QStringLiteral("接口返回的不是有效的 UTF-8 文本"));
    // The status is only logged; the body decides, in parseVersionBody().
    Logger::info(QStringLiteral("【升级】接口状态码: ") + QString::number(statusOf(*reply)));
    co_return text;
}

QCoro::Task<std::optional<UpgradeInfo>> UpgradeService::checkForUpdate(QString currentVersion)
{
    const QUrl address = buildCheckUri(currentVersion);
    // Cleared first, so that a mismatch from an earlier check is not taken for this one's.
    m_lastCheckError.clear();
    Logger::info(QStringLiteral("【升级】检查更新: ") + address.toString(QUrl::FullyEncoded));
    QString body;
    try {
        body = co_await fetchText(address);
    } catch (const std::exception &e) {
        Logger::error(QStringLiteral("【升级】检查更新失败: ") + QString::fromUtf8(e.what()),
                      ErrorHooks::currentStackTrace());
        // A bare rethrow keeps the exception's real type, so callers can still tell
        // UpgradeAnswerError from other failures.
        throw;
    }
    Logger::info(QStringLiteral("【升级】接口返回: ") + body);
    std::optional<UpgradeInfo> info = parseVersionBody(body);
    if (!info)
        co_return std::nullopt;
    if (isPackageUrlForPlatform(info->packageUrl))
        co_return info;
    Logger::info(QStringLiteral("【升级】返回的安装包与当前平台不匹配，忽略: ") + info->packageUrl);
    m_lastCheckError = QStringLiteral("platform-mismatch");
    co_return std::nullopt;
}

QString UpgradeService::downloadFolder() const
{
    return QDir(m_config.tempRoot).filePath(QStringLiteral("corvane_update"));
}

QString UpgradeService::prepareDownloadFolder() const
{
    return HttpFetch::prepareOwnerOnlyFolder(m_config.tempRoot, downloadFolder());
}

QString UpgradeService::newInstallerPath() const
{
    const QDir dir(downloadFolder());
    qint64 ms = m_config.nowMs();
    // Every download gets a new file, even two started within one millisecond.
    QString path;
    // If corvane_1000.exe exists, the result is corvane_1001.exe. The name is only found, not
    // reserved.
    do {
        path = dir.filePath(QStringLiteral("corvane_%1.exe").arg(ms++));
    } while (QFileInfo::exists(path));
    return path;
}

QCoro::Task<QString> UpgradeService::downloadInstaller(QString url, std::shared_ptr<CancelToken> token,
                                                       Progress onProgress)
{
    // With a token of its own the code below can use it without null tests; nobody else holds this
    // one, so it is never cancelled.
    if (!token)
        token = std::make_shared<CancelToken>();
    if (const QString unfit = prepareDownloadFolder(); !unfit.isEmpty())
        throw UpgradeError(unfit);
    const QString path = newInstallerPath();

    QNetworkAccessManager manager;
    QNetworkRequest request = followingRequest(QUrl(url));
    request.setRawHeader("user-agent", kDownloadAgent);
    if (!m_config.referer.isEmpty())
        request.setRawHeader("referer", m_config.referer.toUtf8());
    request.setRawHeader("accept", "*/*");
    QNetworkReply *reply = manager.get(request);
    ReplyCloser closer{reply};
    ReplyWatch watch(reply);
    // Without this, a cancellation during a silent stretch would go unnoticed until data came or
    // the wait timed out.
    watch.alsoWakeOn(token.get(), &CancelToken::cancelled);

    // Lives outside the try block so that the handler can close it; nothing is created on disk
    // until open().
    QFile file(path);
    try {
        co_await awaitHeaders(reply, &watch, m_config.downloadOpenTimeout, token.get());
        const int status = statusOf(*reply);
        if (status != 200)
            throw UpgradeError(QStringLiteral("下载失败：HTTP %1").arg(status)); // the body is dropped with the connection

        // An announced size over the limit is refused before a file is made. The loop counts the
        // real bytes as well, since the announcement may be missing.
        const qint64 total = contentLength(*reply);
        const qint64 limit = m_config.maxInstallerSize;
        if (total > limit)
            throw UpgradeError(QStringLiteral("安装包过大（%1 字节，超过 %2 字节的上限）").arg(total).arg(limit));
        // NewOnly fails if the name was taken after newInstallerPath() looked, rather than
        // overwriting that file.
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            throw UpgradeError(QStringLiteral("无法写入安装包：") + file.errorString());

        qint64 received = 0;
        for (;;) {
            // Tested at the top of each round, so cancelling wins even when more data is waiting.
            if (token->isCancelled())
                throw UpgradeCancelledException();
            if (reply->bytesAvailable() > 0) {
                const QByteArray chunk = reply->readAll();
                // Tested before writing, so the file never grows past the limit; exactly the limit
                // is still accepted.
                if (received + chunk.size() > limit)
                    throw UpgradeError(QStringLiteral("安装包超过 %1 字节的上限，已停止下载").arg(limit));
                if (file.write(chunk) != chunk.size())
                    throw UpgradeError(QStringLiteral("无法写入安装包：") + file.errorString());
                received += chunk.size();
                if (onProgress)
                    onProgress(received, total);
                continue;
            }
            if (reply->isFinished())
                break;
            if (!co_await watch.wait(m_config.downloadReadTimeout)) {
                throw UpgradeError(QStringLiteral("下载超时：%1 秒内没有收到数据").arg(seconds(m_config.downloadReadTimeout)));
            }
        }
        if (reply->error() != QNetworkReply::NoError)
            throw UpgradeError(QStringLiteral("下载中断：") + reply->errorString());
        // Buffered data may fail to reach the disk only now, and hasExpectedHeader() reads the
        // file through a second handle.
        if (!file.flush())
            throw UpgradeError(QStringLiteral("无法写入安装包：") + file.errorString());
        file.close();

        // A coarse filter against error pages and stubs: 1023 bytes fail even with "MZ". The
        // signature is checked later, in installAndRelaunch().
        if (received >= 1024 && hasExpectedHeader(path)) {
            Logger::info(QStringLiteral("【升级】安装包下载完成: %1 (%2 字节)").arg(path).arg(received));
            co_return path;
        }
        QFile::remove(path);
        throw UpgradeError(QStringLiteral("下载内容异常（%1 字节，不是有效的安装包）").arg(received));
    } catch (...) {
        // Cancellation and every failure inside the try block pass through here. The file is
        // closed before removal because Windows does not delete a file that is open this way. A
        // handler cannot co_await, so the cleanup is synchronous.
        if (file.isOpen())
            file.close();
        if (!reply->isFinished())
            reply->abort();
        if (QFileInfo::exists(path))
            QFile::remove(path);
        throw;
    }
}

QCoro::Task<bool> UpgradeService::installAndRelaunch(QString file)
{
    m_lastInstallFailure = InstallFailure::none;
    // exists() follows links and is false for a dangling one. The second test lets such a link
    // through to HeldFile, which refuses it, so it is removed as unfit instead of being reported
    // missing.
    if (!QFileInfo::exists(file) && !QFileInfo(file).isSymLink()) {
        Logger::error(QStringLiteral("【升级】安装包不存在: ") + file);
        m_lastInstallFailure = InstallFailure::missingFile;
        co_return false;
    }
    // Held open from here to the start, so that what starts is what was verified.
    const HeldFile held(file);
    QString why = held.problem();
    bool verified = false;
    if (why.isEmpty()) {
        SignatureCheck check;
        if (m_config.verifier)
            check = co_await m_config.verifier->verify(file);
        else
            check.errorText = QStringLiteral("没有可用的签名校验");
        // The signer's name counts only once the signature is trusted, and must match exactly,
        // letter case included. changedSince() comes last, to cover the whole time the verifier
        // was running.
        if (!check.trusted)
            why = check.errorText.isEmpty() ? QStringLiteral("签名无效") : check.errorText;
        else if (check.signer != m_config.publisher)
            why = QStringLiteral("签名者「%1」不是「%2」").arg(check.signer, m_config.publisher);
        else
            why = held.changedSince();
        verified = why.isEmpty();
    }
    if (!verified) {
        Logger::error(QStringLiteral("【升级】安装包签名校验未通过，不会启动: %1 (%2)").arg(file, why));
        m_lastInstallFailure = InstallFailure::verification;
        QFile::remove(file); // a refused download is not kept
        co_return false;
    }
    // "held" is a local of the coroutine, so the file stays open until the launcher has returned.
    co_return installOnWindows(file);
}

// Checks nothing about the file itself, so it expects one that installAndRelaunch() has verified.
// True means the installer was started, not that it has finished.
bool UpgradeService::installOnWindows(const QString &file)
{
    Logger::info(QStringLiteral("【升级】启动静默安装: ") + file);
    LaunchResult result;
    if (m_config.launcher)
        result = m_config.launcher->startDetached(file, installerArguments);
    else
        result.errorText = QStringLiteral("没有可用的启动方式");
    if (result.outcome == LaunchResult::Outcome::started)
        return true;
    Logger::error(QStringLiteral("【升级】启动 Windows 安装失败: ") + result.errorText, ErrorHooks::currentStackTrace());
    // An unsupported platform keeps its own reason; every other outcome, a missing launcher's
    // default included, is sorted by this same test.
    m_lastInstallFailure = result.outcome == LaunchResult::Outcome::unsupportedPlatform
                               ? InstallFailure::unsupportedPlatform
                               : InstallFailure::startFailed;
    return false;
}
