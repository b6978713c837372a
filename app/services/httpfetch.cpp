/*
 * Holds the steps a download goes through before its body is read: judging the address, building a
 * request that follows redirects, waiting for the final headers and preparing the folder. The wait
 * is a loop that looks at the reply afresh after each wake-up of its ReplyWatch, so one deadline
 * covers the redirects and the final answer together. Failures of the wait are thrown, while the
 * folder's failure comes back as text.
 */
#include "httpfetch.h"

#include "replywatch.h"

#include <QDir>
#include <QFile>
#include <QHostAddress>

#ifndef Q_OS_WIN
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace HttpFetch {

// The two limits must stay equal: changing one alone stops the build here.
static_assert(maxRedirects == UpgradeService::maxRedirects);

namespace {

// Asks whether the status exists rather than for its value, as statusOf() gives 0 when no headers
// have come.
bool hasHeaders(const QNetworkReply &reply)
{
    return reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid();
}

// The response is a redirect that the reply follows (or refuses, ending with an error):
// its headers are not the answer.
bool isFollowingRedirect(const QNetworkReply &reply, const ReplyWatch &watch)
{
    // A finished reply follows nothing any more, so even a 3xx status is then its final one.
    if (reply.isFinished())
        return false;
    // 304 is left out on purpose: it answers a conditional request and leads nowhere, so its
    // headers are final.
    switch (statusOf(reply)) {
    case 301:
    case 302:
    case 303:
    case 305:
    case 307:
    case 308:
        // A redirect status without a Location has no target and counts as the answer, unless the
        // watch has seen a redirect.
        return watch.redirectPending() || reply.hasRawHeader("location");
    default:
        return false;
    }
}

#ifndef Q_OS_WIN
// Reads errno, so call it before another system call can overwrite it.
QString systemError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}
#endif

} // namespace

bool isAllowedServer(const QUrl &address)
{
    if (!address.isValid() || address.host().isEmpty())
        return false;
    const QString scheme = address.scheme().toLower();
    if (scheme == QLatin1String("https"))
        return true;
    if (scheme != QLatin1String("http"))
        return false;
    const QString host = address.host();
    return host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0 || QHostAddress(host).isLoopback();
}

bool isTransportError(QNetworkReply::NetworkError error)
{
    // Qt numbers content errors from 201 and server errors from 401, both derived from an HTTP
    // status: 203 (not found) gives false, while 4 (timeout) and the proxy errors from 101 give
    // true.
    const int code = int(error);
    return code != 0 && !((code >= 201 && code <= 299) || (code >= 401 && code <= 499));
}

int statusOf(const QNetworkReply &reply)
{
    return reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
}

// After a followed redirect Qt can keep the redirect's headers and add the final
// response's to them ("66, 4096"): the last value is the final response's.
qint64 contentLength(const QNetworkReply &reply)
{
    const QByteArray raw = reply.rawHeader("Content-Length");
    if (raw.isEmpty())
        return -1;
    bool ok = false;
    const qint64 length = raw.split(',').constLast().trimmed().toLongLong(&ok);
    // A negative or unreadable length is reported like a missing one.
    return ok && length >= 0 ? length : -1;
}

QString seconds(std::chrono::milliseconds ms)
{
    return QString::number(double(ms.count()) / 1000.0, 'g', 3);
}

QNetworkRequest followingRequest(const QUrl &address)
{
    QNetworkRequest request(address);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(maxRedirects);
    return request;
}

QCoro::Task<> awaitHeaders(QNetworkReply *reply, ReplyWatch *watch, std::chrono::milliseconds limit,
                           const CancelToken *token)
{
    using Kind = Error::Kind;
    const QDeadlineTimer deadline(limit);
    for (;;) {
        // Cancellation is tested first, so it wins over whatever error the reply shows by then.
        if (token && token->isCancelled())
            throw UpgradeCancelledException();
        // Both redirect errors must be tested before the headers: the finished reply can still
        // carry the refused redirect's status and would pass for an answer.
        if (reply->error() == QNetworkReply::TooManyRedirectsError)
            throw Error(Kind::tooManyRedirects, QStringLiteral("服务器跳转次数过多（超过 %1 次）").arg(maxRedirects));
        if (reply->error() == QNetworkReply::InsecureRedirectError)
            throw Error(Kind::insecureRedirect,
                        QStringLiteral("拒绝从 https 跳转到不安全的地址：") + reply->url().toString());
        // Tested before the reply's general error, so a 404 returns normally and the caller judges
        // the status.
        if (hasHeaders(*reply) && !isFollowingRedirect(*reply, *watch))
            co_return;
        if (reply->isFinished()) {
            if (reply->error() != QNetworkReply::NoError)
                throw Error(Kind::connection, QStringLiteral("网络连接失败：") + reply->errorString());
            throw Error(Kind::noAnswer, QStringLiteral("服务器没有返回有效的响应"));
        }
        // A wake-up only leads to another pass; false means the time is up, unless the token was
        // cancelled meanwhile.
        if (!co_await watch->wait(deadline)) {
            if (token && token->isCancelled())
                throw UpgradeCancelledException();
            throw Error(Kind::timeout, QStringLiteral("连接服务器超时（%1 秒）").arg(seconds(limit)));
        }
    }
}

QString prepareOwnerOnlyFolder(const QString &parent, const QString &folder)
{
#ifdef Q_OS_WIN
    Q_UNUSED(parent);
    if (!QDir().mkpath(folder))
        return QStringLiteral("无法创建下载目录：") + folder;
    return {};
#else
    if (!QDir().mkpath(parent))
        return QStringLiteral("无法创建下载目录：") + folder;
    const QByteArray name = QFile::encodeName(folder);
    // Only the last folder is made with mkdir, so it is owner-only from its first moment. One that
    // already exists is accepted here and judged below.
    if (::mkdir(name.constData(), 0700) != 0 && errno != EEXIST)
        return QStringLiteral("无法创建下载目录：%1（%2）").arg(folder, systemError());
    // Opened without following a link, so the checks and the tightening below all concern
    // the one directory that is there now.
    const int fd = ::open(name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return QStringLiteral("下载目录不是文件夹，拒绝使用：%1（%2）").arg(folder, systemError());
    struct stat st = {};
    // The chain collects its failure instead of returning, so the descriptor is closed on every
    // path.
    QString problem;
    if (::fstat(fd, &st) != 0)
        problem = QStringLiteral("无法读取下载目录信息：%1（%2）").arg(folder, systemError());
    else if (st.st_uid != ::geteuid())
        problem = QStringLiteral("下载目录属于其他用户，拒绝使用：") + folder;
    else if ((st.st_mode & 077) != 0 && ::fchmod(fd, 0700) != 0)
        problem = QStringLiteral("无法限制下载目录的权限：%1（%2）").arg(folder, systemError());
    ::close(fd);
    return problem;
#endif
}

} // namespace HttpFetch
