#pragma once

#include "../core/appexport.h"
#include "upgradeservice.h"

#include <QCoro/QCoroTask>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QString>
#include <QUrl>
#include <chrono>

class ReplyWatch;

// The pieces every download of this program shares (the update and the bank source):
// which servers it talks to, how redirects are followed, how long it waits for an answer,
// and the owner-only folder its files land in.
namespace HttpFetch {

// Redirects are followed to the same scheme or from http to https, at most this many.
inline constexpr int maxRedirects = 5;

// Why a request got no usable answer; the text is the one the update dialog shows.
class APP_EXPORT Error : public UpgradeError
{
public:
    enum class Kind { connection, timeout, insecureRedirect, tooManyRedirects, noAnswer };
    Error(Kind kind, const QString &message)
        : UpgradeError(message)
        , m_kind(kind)
    {
    }
    Kind kind() const { return m_kind; }

private:
    Kind m_kind;
};

// https anywhere; plain http only to this machine.
APP_EXPORT bool isAllowedServer(const QUrl &address);
// Errors of the connection itself, as opposed to an HTTP status the server answered with.
bool isTransportError(QNetworkReply::NetworkError error);
int statusOf(const QNetworkReply &reply);
// The final response's Content-Length, or -1 when it has none.
qint64 contentLength(const QNetworkReply &reply);
QString seconds(std::chrono::milliseconds ms);

// A request that follows redirects the way browsers do, for at most maxRedirects hops;
// only the final response is judged.
QNetworkRequest followingRequest(const QUrl &address);

// Aborts the reply unless it has finished: the connection is dropped, never kept alive.
struct ReplyCloser
{
    QNetworkReply *reply;
    ~ReplyCloser()
    {
        if (!reply->isFinished())
            reply->abort();
    }
};

// Waits for the final response's headers within limit. Throws Error when the connection
// fails, a redirect is refused or the time runs out, UpgradeCancelledException when the
// token is cancelled.
QCoro::Task<> awaitHeaders(QNetworkReply *reply, ReplyWatch *watch, std::chrono::milliseconds limit,
                           const CancelToken *token);

// Makes sure `folder` (inside `parent`) exists and only this user can reach it; the
// failure's text, or "" when it is fit for use. Outside Windows the temporary folder is
// shared by all users: the folder is created owner-only and refused unless it is a
// directory (not a link) of the current user.
QString prepareOwnerOnlyFolder(const QString &parent, const QString &folder);

} // namespace HttpFetch
