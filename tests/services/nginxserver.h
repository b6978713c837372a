#pragma once

// Debian's nginx as a test server: started as a child process with its own configuration,
// pid, logs and temporary files inside a test's folder, on loopback ports, with a
// throwaway TLS certificate (TestTls) and the dav module for PUT. It is stopped when the
// object goes, and killed with the test process if that dies first.
//
// What it serves (the files under root()):
//   https  /<path>              static files, with ETag and Last-Modified (304s)
//   https  /reports/<name>      PUT stores the body there (dav)
//   https  /refused/<name>      PUT refused (403)
//   https  /moved/<path>        301 to /<path> on the same server
//   https  /to-http/<path>      302 to plain http (a downgrade clients must refuse)
//   https  /error500/<path>     500
//   http   (plainPort) /<path>  the same files over plain http
// The access log has one line per request: method, path, status, body bytes sent, all
// bytes sent and the request's length (TLS records not counted).

#include <QByteArray>
#include <QList>
#include <QProcess>
#include <QString>
#include <QUrl>

class NginxServer
{
public:
    struct Access
    {
        QByteArray method;
        QByteArray path;
        int status = 0;
        qint64 bodyBytes = 0;     // the response's body
        qint64 bytesSent = 0;     // the whole response, headers included
        qint64 requestLength = 0; // the whole request, headers included
    };

    // The nginx program, or "" when it is not installed.
    static QString program();

    explicit NginxServer(const QString &folder);
    ~NginxServer();
    NginxServer(const NginxServer &) = delete;
    NginxServer &operator=(const NginxServer &) = delete;

    // Writes the configuration and certificate and starts nginx; false with the reason.
    bool start(QString *error);
    void stop();

    QUrl url(const QString &path) const;
    QUrl plainUrl(const QString &path) const;
    QString root() const;
    // The PEM file of the certificate nginx presents (for BANK_SYNC_EXTRA_CA).
    QString caFile() const;

    // Puts a file where the server serves it, replacing it at once (write and rename).
    void publish(const QString &path, const QByteArray &bytes) const;
    void unpublish(const QString &path) const;

    QList<Access> accessLog() const;
    // Forgets the lines logged so far.
    void clearAccessLog();

private:
    QString m_folder;
    QProcess m_process;
    quint16 m_port = 0;
    quint16 m_plainPort = 0;
    qsizetype m_logOffset = 0;
};
