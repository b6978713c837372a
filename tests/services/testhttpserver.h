#pragma once

// A small HTTP/1.1 server on 127.0.0.1 for the update tests: each path answers with a
// scripted response (status, headers, body in chunks with pauses, a declared length that
// lies, a connection that stalls, a redirect). It records every request and refuses to
// serve more than a set number of requests or to live longer than a set time. Given a TLS
// configuration it serves https instead (see TestTls).

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QTcpServer>
#include <QTimer>
#include <QUrl>
#include <memory>

class QTcpSocket;

struct TestResponse
{
    int status = 200;
    QList<QByteArray> chunks;      // the body, written one part after another
    int headerDelayMs = 0;         // pause before the status line
    int chunkDelayMs = 0;          // pause before every part after the first
    bool announceLength = true;    // Content-Length (else Transfer-Encoding: chunked)
    qint64 declaredLength = -1;    // Content-Length to announce instead of the real one
    bool stallAfterBody = false;   // keep the connection open and silent after the body
    QList<QPair<QByteArray, QByteArray>> extraHeaders;

    static TestResponse text(const QByteArray &body, int status = 200);
    static TestResponse bytes(const QByteArray &body, int chunkSize = 0);
    // A redirect to location (absolute, or a path on this server), with a short page as
    // real servers send.
    static TestResponse redirect(const QByteArray &location, int status = 302);
};

// A throwaway certificate for 127.0.0.1, made with openssl at test time, and the server
// configuration that presents it. trustInThisProcess() makes this process's TLS clients
// accept it, as they would a certificate from a public authority.
struct TestTls
{
    QSslConfiguration server;
    QSslCertificate certificate;
    QString error; // why it could not be made; empty when it was

    static TestTls make(const QString &dir);
    void trustInThisProcess() const;
    bool isValid() const { return error.isEmpty(); }
};

struct TestRequest
{
    QByteArray method;
    QByteArray target; // path and query as sent
    QMap<QByteArray, QByteArray> headers; // names in lower case
};

class TestHttpServer : public QObject
{
public:
    explicit TestHttpServer(int maxRequests = 40, int lifetimeMs = 120000);
    // An https server presenting tls.
    explicit TestHttpServer(const TestTls &tls, int maxRequests = 40, int lifetimeMs = 120000);
    ~TestHttpServer() override;

    quint16 port() const { return m_server->serverPort(); }
    QUrl url(const QString &pathAndQuery = QString()) const;

    void route(const QByteArray &path, const TestResponse &response) { m_routes.insert(path, response); }
    const QList<TestRequest> &requests() const { return m_requests; }
    // Stops listening: later connections are refused.
    void close() { m_server->close(); }

private:
    void accept();
    void readRequest(QTcpSocket *socket);
    void serve(QTcpSocket *socket, const TestResponse &response);
    void sendPart(QPointer<QTcpSocket> socket, TestResponse response, int index);

    void listen();

    std::unique_ptr<QTcpServer> m_server;
    QString m_scheme = QStringLiteral("http");
    QTimer m_lifetime;
    int m_maxRequests;
    QHash<QByteArray, TestResponse> m_routes;
    QList<TestRequest> m_requests;
    QHash<QTcpSocket *, QByteArray> m_pending;
};
