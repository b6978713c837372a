// The publisher's web server under many stations: Debian's nginx, started here on a
// loopback port with a config, pid file, logs and a throwaway certificate of its own in a
// temporary folder, serves a signed 10,000-question workbook. A client then makes CHECKS
// no-change checks as a station does: a GET of BOOK.xlsx.sig and of BOOK.xlsx, each with
// If-None-Match, over https; each answered 304 without a body. Twice: a new connection
// (a full TLS handshake) per check, as stations checking every few minutes make; then all
// checks over one kept-alive connection, the floor. Prints nginx's CPU time per check (its
// worker and master, from /proc/<pid>/stat), the client's wall time per check and the bytes
// nginx sent (from its access log). nginx is stopped at the end, also on failure.
// Usage: bench_nginxchecks [CHECKS=1000]

#include "privatehome.h"
#include "../common/childrun.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QThread>
#include <cstdio>
#include <sys/prctl.h>
#include <csignal>
#include <unistd.h>

namespace {

// CPU time (user + system) of a process so far, in seconds; -1 when it is gone.
double processCpu(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray text = stat.readAll();
    // Fields after the command name (which may hold spaces): state is field 3, utime 14, stime 15.
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13)
        return -1;
    return double(fields[11].toLongLong() + fields[12].toLongLong()) / double(sysconf(_SC_CLK_TCK));
}

QList<qint64> childrenOf(qint64 pid)
{
    QFile file(QStringLiteral("/proc/%1/task/%1/children").arg(pid));
    QList<qint64> pids;
    if (file.open(QIODevice::ReadOnly))
        for (const QByteArray &p : file.readAll().split(' '))
            if (!p.trimmed().isEmpty())
                pids.append(p.trimmed().toLongLong());
    return pids;
}

// nginx as a child of this process (not a daemon): stopped when this object goes, and by
// the kernel when this process dies first.
class Nginx
{
public:
    bool start(const QString &prefix, const QString &config)
    {
        m_process.setProgram(QStandardPaths::findExecutable(QStringLiteral("nginx"), {"/usr/sbin", "/usr/bin"}));
        if (m_process.program().isEmpty()) {
            std::fprintf(stderr, "nginx is not installed (scripts/deps.sh test installs it)\n");
            return false;
        }
        m_process.setArguments({"-p", prefix, "-c", config, "-g", "daemon off;"});
        m_process.setProcessChannelMode(QProcess::ForwardedChannels);
        m_process.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGTERM); });
        m_process.start();
        if (!m_process.waitForStarted())
            return false;
        // Up when its worker is there.
        for (int i = 0; i < 100 && workers().isEmpty(); ++i)
            QThread::msleep(50);
        return !workers().isEmpty();
    }
    ~Nginx()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.terminate(); // fast shutdown: the master stops its workers
        if (!m_process.waitForFinished(5000))
            m_process.kill();
        m_process.waitForFinished(2000);
    }
    QList<qint64> workers() const { return childrenOf(m_process.processId()); }
    double cpu() const
    {
        double total = processCpu(m_process.processId());
        for (const qint64 worker : workers())
            total += processCpu(worker);
        return total;
    }

private:
    QProcess m_process;
};

bool write(const QString &path, const QByteArray &text)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
}

struct Pass
{
    double cpuPerCheck = 0;
    double wallPerCheck = 0;
    bool ok = false;
};

} // namespace

int main(int argc, char **argv)
{
    const PrivateHome home; // the bank, settings and logs of this run stay in a home of its own
    QCoreApplication app(argc, argv);
    const int checks = argc > 1 ? std::atoi(argv[1]) : 1000;
    QTemporaryDir dir(QDir::temp().filePath(QStringLiteral("quizmoor-bench-nginx-XXXXXX")));
    // nginx's worker may run as another user (nobody, when started by root): it reads here.
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                          QFileDevice::ReadOther | QFileDevice::ExeOther | QFileDevice::ReadGroup |
                                          QFileDevice::ExeGroup);
    const QString www = dir.filePath(QStringLiteral("www"));
    QDir().mkpath(www);
    QDir().mkpath(dir.filePath(QStringLiteral("temp")));
    const QString book = www + QStringLiteral("/bank.xlsx");

    std::printf("Writing, signing and serving a 10,000-question workbook...\n");
    if (runChild({MAKEWORKBOOK_PATH, book.toStdString(), "10000"}).exitCode != 0 ||
        runChild({QUIZBANK_PATH, "keygen", dir.filePath(QStringLiteral("keys")).toStdString()}).exitCode != 0 ||
        runChild({QUIZBANK_PATH, "sign", book.toStdString(), "--key",
                  dir.filePath(QStringLiteral("keys/publisher.key")).toStdString()})
                .exitCode != 0) {
        std::fprintf(stderr, "cannot write the signed workbook\n");
        return 1;
    }
    const QString cert = dir.filePath(QStringLiteral("cert.pem"));
    const QString key = dir.filePath(QStringLiteral("key.pem"));
    QProcess openssl;
    openssl.setStandardOutputFile(QProcess::nullDevice());
    openssl.setStandardErrorFile(QProcess::nullDevice());
    openssl.start(QStringLiteral("openssl"),
                  {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", key, "-out", cert, "-days", "2", "-subj",
                   "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1"});
    if (!openssl.waitForFinished() || openssl.exitStatus() != QProcess::NormalExit || openssl.exitCode() != 0) {
        std::fprintf(stderr, "openssl could not make a certificate\n");
        return 1;
    }
    for (const QString &file : {book, book + QStringLiteral(".sig")})
        QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther |
                                        QFileDevice::ReadGroup);

    QTcpServer probe; // a free loopback port
    probe.listen(QHostAddress::LocalHost);
    const quint16 port = probe.serverPort();
    probe.close();
    const QString temp = dir.filePath(QStringLiteral("temp"));
    const QByteArray config =
        "worker_processes 1;\n"
        "pid " + dir.filePath("nginx.pid").toUtf8() + ";\n"
        "error_log " + dir.filePath("error.log").toUtf8() + ";\n"
        "events { worker_connections 256; }\n"
        "http {\n"
        "  log_format checks '$status $bytes_sent $body_bytes_sent';\n"
        "  access_log " + dir.filePath("access.log").toUtf8() + " checks;\n"
        "  client_body_temp_path " + temp.toUtf8() + "/body; proxy_temp_path " + temp.toUtf8() + "/proxy;\n"
        "  fastcgi_temp_path " + temp.toUtf8() + "/fastcgi; uwsgi_temp_path " + temp.toUtf8() + "/uwsgi;\n"
        "  scgi_temp_path " + temp.toUtf8() + "/scgi;\n"
        "  server {\n"
        "    listen 127.0.0.1:" + QByteArray::number(port) + " ssl;\n"
        "    ssl_certificate " + cert.toUtf8() + "; ssl_certificate_key " + key.toUtf8() + ";\n"
        "    root " + www.toUtf8() + ";\n"
        "  }\n"
        "}\n";
    const QString configPath = dir.filePath(QStringLiteral("nginx.conf"));
    if (!write(configPath, config))
        return 1;
    Nginx nginx;
    if (!nginx.start(dir.path(), configPath)) {
        std::fprintf(stderr, "nginx did not start (see %s)\n", qPrintable(dir.filePath("error.log")));
        return 1;
    }

    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.addCaCertificates(QSslCertificate::fromPath(cert));
    const QString base = QStringLiteral("https://127.0.0.1:%1/bank.xlsx").arg(port);
    const QStringList urls = {base + QStringLiteral(".sig"), base};

    // One GET; its status and ETag.
    const auto get = [&tls](QNetworkAccessManager &network, const QString &url, const QByteArray &etag) {
        QNetworkRequest request{QUrl(url)};
        request.setSslConfiguration(tls);
        if (!etag.isEmpty())
            request.setRawHeader("If-None-Match", etag);
        QNetworkReply *reply = network.get(request);
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        loop.exec();
        reply->readAll();
        const std::pair result{reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(),
                               reply->rawHeader("ETag")};
        if (reply->error() != QNetworkReply::NoError && result.first != 304)
            std::fprintf(stderr, "%s: %s\n", qPrintable(url), qPrintable(reply->errorString()));
        reply->deleteLater();
        return result;
    };
    QList<QByteArray> etags;
    {
        QNetworkAccessManager network;
        for (const QString &url : urls) {
            const auto [status, etag] = get(network, url, {});
            if (status != 200 || etag.isEmpty()) {
                std::fprintf(stderr, "first download failed: %d\n", status);
                return 1;
            }
            etags.append(etag);
        }
    }

    const auto pass = [&](bool newConnectionEachCheck) {
        Pass result;
        QFile::resize(dir.filePath(QStringLiteral("access.log")), 0);
        QNetworkAccessManager shared;
        const double cpuBefore = nginx.cpu();
        QElapsedTimer clock;
        clock.start();
        for (int i = 0; i < checks; ++i) {
            QNetworkAccessManager fresh;
            QNetworkAccessManager &network = newConnectionEachCheck ? fresh : shared;
            for (qsizetype u = 0; u < urls.size(); ++u)
                if (get(network, urls[u], etags[u]).first != 304)
                    return result;
        }
        result.wallPerCheck = double(clock.nsecsElapsed()) / 1e9 / checks;
        QThread::msleep(200); // the last connections closed and logged
        result.cpuPerCheck = (nginx.cpu() - cpuBefore) / checks;
        result.ok = true;
        return result;
    };
    std::printf("nginx on 127.0.0.1:%u, %d no-change checks (GET .sig and workbook, If-None-Match):\n", port, checks);
    const Pass fresh = pass(true);
    QFile log(dir.filePath(QStringLiteral("access.log")));
    qint64 requests = 0, notModified = 0, bytes = 0, body = 0;
    if (log.open(QIODevice::ReadOnly)) {
        for (const QByteArray &line : log.readAll().split('\n')) {
            const QList<QByteArray> f = line.split(' ');
            if (f.size() != 3)
                continue;
            ++requests;
            notModified += f[0] == "304";
            bytes += f[1].toLongLong();
            body += f[2].toLongLong();
        }
    }
    const Pass kept = pass(false);
    if (!fresh.ok || !kept.ok || requests != 2 * checks || notModified != requests || body != 0) {
        std::fprintf(stderr, "not every request was answered 304 without a body (%lld of %lld, body bytes %lld)\n",
                     static_cast<long long>(notModified), static_cast<long long>(requests),
                     static_cast<long long>(body));
        return 1;
    }
    std::printf("  new TLS connection per check: nginx CPU %.0f µs per check, client wall %.1f ms per check\n",
                fresh.cpuPerCheck * 1e6, fresh.wallPerCheck * 1e3);
    std::printf("  one kept-alive connection:    nginx CPU %.0f µs per check, client wall %.1f ms per check\n",
                kept.cpuPerCheck * 1e6, kept.wallPerCheck * 1e3);
    std::printf("  nginx sent %lld bytes per check (headers only; every answer 304)\n",
                static_cast<long long>(bytes / checks));
    std::printf("\n1,000 stations checking every 15 minutes: about %.2f %% of one core (new connections)\n",
                fresh.cpuPerCheck * 1000 / 900 * 100);
    return 0;
}
