/*
 * Keeps one copy running by pairing a lock file with a local socket, and turns Unix signals into
 * ordinary callbacks. The lock decides who is first; the socket, named by the same key, only
 * carries the request to come forward. A signal handler may do very little, so it writes the
 * signal's number into a socket pair, and a notifier on the event loop reads it and runs the
 * callback.
 */
#include "processlife.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>

#ifdef Q_OS_UNIX
#include <QSocketNotifier>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace {
constexpr char raiseRequest[] = "raise\n";
}

SingleInstance::SingleInstance(QString key, QObject *parent)
    : QObject(parent)
    , m_key(std::move(key))
{}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::defaultKey()
{
    // The settings folder tells users and homes apart; the user id keeps two users'
    // sockets apart even when they share one.
    const QByteArray where = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation).toUtf8();
    // Sixteen hex digits keep the key short and free of path separators, as it names both a file
    // and a socket. For user id 1000 it is "quizmoor-1000-" and those digits.
    const QByteArray hash = QCryptographicHash::hash(where, QCryptographicHash::Sha256).toHex().left(16);
#ifdef Q_OS_UNIX
    const QString user = QString::number(::getuid());
#else
    const QString user = qEnvironmentVariable("USERNAME");
#endif
    return QStringLiteral("quizmoor-") + user + u'-' + QString::fromLatin1(hash);
}

SingleInstance::Role SingleInstance::claim(int waitMs)
{
    m_lock = std::make_unique<QLockFile>(QDir::temp().filePath(m_key + QStringLiteral(".lock")));
    m_lock->setStaleLockTime(0); // only a dead holder makes it stale, never its age
    QElapsedTimer clock;
    clock.start();
    while (!m_lock->tryLock(0)) {
        // Another live copy holds it: ask it to come forward.
        QLocalSocket socket;
        socket.connectToServer(m_key);
        // The holder takes the lock before it listens, so a failed connection may only mean it is
        // still starting. Each pass also tries the lock again, and wins it if the holder has
        // ended.
        if (socket.waitForConnected(200)) {
            socket.write(raiseRequest);
            socket.waitForBytesWritten(1000);
            socket.disconnectFromServer();
            return Role::second;
        }
        // Checked only after a failed attempt, so the wait can overrun: at 2990 ms of 3000 it
        // sleeps 50 and may try for 200 more, ending near 3240.
        if (clock.elapsed() > waitMs)
            return Role::second; // running but not answering: still a second copy
        QThread::msleep(50);
    }
    // Ours now: a socket left by a copy that died is taken over.
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    // Done only with the lock held; otherwise it could remove a live copy's socket.
    QLocalServer::removeServer(m_key);
    if (!m_server->listen(m_key))
        qWarning("Single instance: cannot listen on %s: %s", qPrintable(m_key), qPrintable(m_server->errorString()));
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *peer = m_server->nextPendingConnection()) {
            connect(peer, &QLocalSocket::disconnected, peer, &QObject::deleteLater);
            connect(peer, &QLocalSocket::readyRead, this, [this, peer] {
                if (peer->readAll().startsWith("raise"))
                    emit raiseRequested();
            });
        }
    });
    return Role::first;
}

#ifdef Q_OS_UNIX
namespace {

// The handler writes to end 0 and the event loop reads end 1. A value of -1 means not installed
// yet.
int g_signalPipe[2] = {-1, -1};

void onUnixSignal(int number)
{
    const unsigned char byte = static_cast<unsigned char>(number);
    // Only async-signal-safe calls here: the event loop reads it.
    [[maybe_unused]] const ssize_t written = ::write(g_signalPipe[0], &byte, 1);
}

QString signalName(int number)
{
    switch (number) {
    case SIGTERM: return QStringLiteral("SIGTERM");
    case SIGINT: return QStringLiteral("SIGINT");
    case SIGHUP: return QStringLiteral("SIGHUP");
    default: return QStringLiteral("signal ") + QString::number(number);
    }
}

} // namespace

void ProcessSignals::install(std::function<void(const QString &)> onSignal)
{
    // A repeated call keeps the first callback.
    if (g_signalPipe[0] >= 0)
        return;
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_signalPipe) != 0) {
        qWarning("Termination signals: no socket pair");
        return;
    }
    auto *notifier = new QSocketNotifier(g_signalPipe[1], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [onSignal = std::move(onSignal)] {
        unsigned char byte = 0;
        if (::read(g_signalPipe[1], &byte, 1) == 1 && onSignal)
            onSignal(signalName(byte));
    });
    struct sigaction action = {};
    action.sa_handler = &onUnixSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    // Handlers go in last: the pair and its notifier must exist before a signal can write to them.
    for (const int number : {SIGTERM, SIGINT, SIGHUP})
        ::sigaction(number, &action, nullptr);
}
#else
void ProcessSignals::install(std::function<void(const QString &)>)
{
}
#endif
