/*
 * Runs nginx as a child process for tests. start() finds the program, makes the certificate, picks
 * two ports, fills in the configuration template and returns once both ports accept connections;
 * until then the ports are 0 and url() and plainUrl() are of no use. publish() and unpublish()
 * work on the files below root() directly, without telling nginx. accessLog() reads the log nginx
 * writes, from the offset that clearAccessLog() remembered.
 */
#include "nginxserver.h"

#include "testhttpserver.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <csignal>
#include <sys/prctl.h>

namespace {

// Listening on port 0 makes the system choose a free port. The probe closes when it goes out of
// scope, which leaves the number for nginx to bind.
quint16 freePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

// start() replaces %DIR%, %PORT% and %PLAIN%. All files nginx writes are placed below %DIR%, so it
// needs no rights outside the test's folder. The sync log format has six fields parted by single
// spaces, and accessLog() depends on that number and order: change both together.
const char *kConfig = R"(
error_log %DIR%/error.log warn;
pid %DIR%/nginx.pid;
worker_processes 1;
events { worker_connections 256; }
http {
  default_type application/octet-stream;
  log_format sync '$request_method $uri $status $body_bytes_sent $bytes_sent $request_length';
  access_log %DIR%/access.log sync;
  client_body_temp_path %DIR%/tmp/body;
  proxy_temp_path %DIR%/tmp/proxy;
  fastcgi_temp_path %DIR%/tmp/fastcgi;
  uwsgi_temp_path %DIR%/tmp/uwsgi;
  scgi_temp_path %DIR%/tmp/scgi;
  server {
    listen 127.0.0.1:%PORT% ssl;
    ssl_certificate %DIR%/tls-cert.pem;
    ssl_certificate_key %DIR%/tls-key.pem;
    root %DIR%/www;
    location /reports/ {
      dav_methods PUT;
      create_full_put_path on;
      dav_access user:rw group:r all:r;
      client_max_body_size 16m;
    }
    location /refused/ { limit_except GET { deny all; } }
    location ~ ^/moved/(.*)$ { return 301 https://127.0.0.1:%PORT%/$1; }
    location ~ ^/to-http/(.*)$ { return 302 http://127.0.0.1:%PLAIN%/$1; }
    location /error500/ { return 500; }
  }
  server {
    listen 127.0.0.1:%PLAIN%;
    root %DIR%/www;
  }
}
)";

} // namespace

QString NginxServer::program()
{
    // The sbin folders are often not in an ordinary user's PATH, so they are tried before the
    // search there.
    for (const QString &candidate : {QStringLiteral("/usr/sbin/nginx"), QStringLiteral("/usr/local/sbin/nginx")}) {
        if (QFileInfo(candidate).isExecutable())
            return candidate;
    }
    return QStandardPaths::findExecutable(QStringLiteral("nginx"));
}

NginxServer::NginxServer(const QString &folder)
    : m_folder(folder)
{
}

NginxServer::~NginxServer()
{
    stop();
}

// Each failure writes its reason through error, so the pointer must not be null.
bool NginxServer::start(QString *error)
{
    const QString nginx = program();
    if (nginx.isEmpty()) {
        *error = QStringLiteral("nginx is not installed (scripts/deps.sh test installs it)");
        return false;
    }
    const QDir dir(m_folder);
    dir.mkpath(QStringLiteral("www"));
    // nginx creates body, proxy and the other folders inside tmp itself, but not their parent.
    dir.mkpath(QStringLiteral("tmp"));
    const TestTls tls = TestTls::make(m_folder); // tls-cert.pem, tls-key.pem
    if (!tls.isValid()) {
        *error = tls.error;
        return false;
    }
    m_port = freePort();
    m_plainPort = freePort();
    // The first probe is already closed, so the system may hand out the same number again. The two
    // server blocks need different ports, one for TLS and one for plain http.
    while (m_plainPort == m_port)
        m_plainPort = freePort();
    QString config = QString::fromLatin1(kConfig);
    config.replace(QStringLiteral("%DIR%"), dir.absolutePath());
    config.replace(QStringLiteral("%PORT%"), QString::number(m_port));
    config.replace(QStringLiteral("%PLAIN%"), QString::number(m_plainPort));
    QFile file(dir.filePath(QStringLiteral("nginx.conf")));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(config.toUtf8()) < 0) {
        *error = QStringLiteral("cannot write nginx.conf");
        return false;
    }
    file.close();

    // One process (no master and workers), which dies with the test process.
    m_process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
    // nginx reports early failures on stderr. Merged, they are included in the readAll() that
    // builds the error text below.
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    // -e names the error log for the time before the configuration is read, when nginx would
    // otherwise use its built-in path.
    m_process.start(nginx, {QStringLiteral("-p"), dir.absolutePath(), QStringLiteral("-c"), file.fileName(),
                            QStringLiteral("-e"), dir.filePath(QStringLiteral("error.log")), QStringLiteral("-g"),
                            QStringLiteral("daemon off; master_process off;")});
    if (!m_process.waitForStarted(5000)) {
        *error = QStringLiteral("nginx did not start: ") + m_process.errorString();
        return false;
    }
    // A started process is not yet a listening one, so both ports are probed until they accept.
    // Refused connections fail at once, which makes 100 rounds of 20 ms about 2 seconds; the loop
    // ends early if nginx has exited, for instance over a bad configuration.
    for (int i = 0; i < 100; ++i) {
        QTcpSocket probe;
        probe.connectToHost(QHostAddress::LocalHost, m_port);
        if (probe.waitForConnected(100)) {
            QTcpSocket plain;
            plain.connectToHost(QHostAddress::LocalHost, m_plainPort);
            if (plain.waitForConnected(100))
                return true;
        }
        if (m_process.state() == QProcess::NotRunning)
            break;
        QThread::msleep(20);
    }
    QFile log(dir.filePath(QStringLiteral("error.log")));
    log.open(QIODevice::ReadOnly);
    *error = QStringLiteral("nginx is not listening: ") + QString::fromLocal8Bit(m_process.readAll()) +
             QString::fromLocal8Bit(log.readAll());
    stop();
    return false;
}

void NginxServer::stop()
{
    // This makes stop() harmless when nginx never started or has already been stopped, as when the
    // destructor follows a failed start().
    if (m_process.state() == QProcess::NotRunning)
        return;
    // SIGTERM is nginx's fast shutdown. If it has not ended after 5 seconds it is killed, and the
    // second wait collects the process.
    m_process.terminate();
    if (!m_process.waitForFinished(5000)) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

QUrl NginxServer::url(const QString &path) const
{
    return QUrl(QStringLiteral("https://127.0.0.1:%1/%2").arg(m_port).arg(path));
}

QUrl NginxServer::plainUrl(const QString &path) const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1/%2").arg(m_plainPort).arg(path));
}

QString NginxServer::root() const
{
    return QDir(m_folder).filePath(QStringLiteral("www"));
}

QString NginxServer::caFile() const
{
    // The certificate is self-signed, so the same file serves as the authority a client has to
    // trust.
    return QDir(m_folder).filePath(QStringLiteral("tls-cert.pem"));
}

void NginxServer::publish(const QString &path, const QByteArray &bytes) const
{
    const QString target = QDir(root()).filePath(path);
    QDir().mkpath(QFileInfo(target).absolutePath());
    QFile file(target + QStringLiteral(".new"));
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        file.write(bytes);
        // The bytes must reach the file before its time is set, since a later write would set the
        // modification time to now again.
        file.flush();
        // Each publication a second apart: nginx's validators (ETag, Last-Modified) are
        // made of the modification time in seconds and the size, and a new signature has
        // the size of the old one. (Publishers work minutes apart; tests do not.)
        static qint64 published = 0;
        // The counter is shared by all servers in the process. Times start a day back and move on
        // by one second per call: at an unchanged clock, the first file gets now - 86399 and the
        // second now - 86398.
        file.setFileTime(QDateTime::fromSecsSinceEpoch(QDateTime::currentSecsSinceEpoch() - 86400 + ++published),
                         QFileDevice::FileModificationTime);
    }
    file.close();
    // QFile::rename() does not overwrite, so the old file has to go first.
    QFile::remove(target);
    QFile::rename(file.fileName(), target);
}

void NginxServer::unpublish(const QString &path) const
{
    QFile::remove(QDir(root()).filePath(path));
}

QList<NginxServer::Access> NginxServer::accessLog() const
{
    QFile file(QDir(m_folder).filePath(QStringLiteral("access.log")));
    QList<Access> lines;
    if (!file.open(QIODevice::ReadOnly))
        return lines;
    const QByteArray all = file.readAll().mid(m_logOffset);
    for (const QByteArray &line : all.split('\n')) {
        const QList<QByteArray> fields = line.trimmed().split(' ');
        // The empty piece after the last newline splits into one field and is skipped, as is a
        // line with too few fields because it is still being written.
        if (fields.size() == 6)
            lines.append({fields[0], fields[1], fields[2].toInt(), fields[3].toLongLong(), fields[4].toLongLong(),
                          fields[5].toLongLong()});
    }
    return lines;
}

void NginxServer::clearAccessLog()
{
    // nginx keeps the log open, so the file is left alone and only its present length is noted. A
    // log that does not exist yet counts as size 0.
    m_logOffset = QFileInfo(QDir(m_folder).filePath(QStringLiteral("access.log"))).size();
}
