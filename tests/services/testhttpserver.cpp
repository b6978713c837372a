/*
 * Serves scripted responses over HTTP or HTTPS, driven by signals and timers, so the thread must
 * run its event loop for an answer to go out. accept() ties each connection to readRequest(),
 * which collects bytes until the headers are complete, records the request and looks up its path
 * in the routes. serve() then writes the head after its delay, and sendPart() writes the body part
 * by part, calling itself through a timer. A connection carries one request.
 */
#include "testhttpserver.h"

#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QProcess>
#include <QSslKey>
#include <QSslServer>
#include <QTcpSocket>

TestResponse TestResponse::text(const QByteArray &body, int status)
{
    TestResponse r;
    r.status = status;
    r.chunks = {body};
    r.extraHeaders = {{"Content-Type", "text/html; charset=utf-8"}};
    return r;
}

TestResponse TestResponse::bytes(const QByteArray &body, int chunkSize)
{
    TestResponse r;
    // With a chunkSize of 1000, a body of 2500 bytes becomes parts of 1000, 1000 and 500. Zero or
    // less keeps it in one piece.
    if (chunkSize <= 0) {
        r.chunks = {body};
    } else {
        for (qsizetype i = 0; i < body.size(); i += chunkSize)
            r.chunks << body.mid(i, chunkSize);
    }
    r.extraHeaders = {{"Content-Type", "application/octet-stream"}};
    return r;
}

TestResponse TestResponse::redirect(const QByteArray &location, int status)
{
    TestResponse r = text("<html><body>Moved: <a href=\"" + location + "\">here</a></body></html>", status);
    r.extraHeaders << qMakePair(QByteArray("Location"), location);
    return r;
}

TestTls TestTls::make(const QString &dir)
{
    TestTls tls;
    const QString cert = QDir(dir).filePath(QStringLiteral("tls-cert.pem"));
    const QString key = QDir(dir).filePath(QStringLiteral("tls-key.pem"));
    QProcess openssl;
    // -nodes leaves the key without a passphrase, so it can be loaded below without asking. The
    // address is given as a subjectAltName because clients check an IP address against that entry.
    openssl.start(QStringLiteral("openssl"),
                  {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-keyout",
                   key, "-out", cert, "-days", "2", "-subj", "/CN=127.0.0.1", "-addext",
                   "subjectAltName=IP:127.0.0.1"});
    if (!openssl.waitForFinished(30000) || openssl.exitCode() != 0) {
        tls.error = QStringLiteral("openssl: ") + QString::fromLocal8Bit(openssl.readAllStandardError());
        return tls;
    }
    QFile certFile(cert);
    QFile keyFile(key);
    if (!certFile.open(QIODevice::ReadOnly) || !keyFile.open(QIODevice::ReadOnly)) {
        tls.error = QStringLiteral("cannot read the certificate or key");
        return tls;
    }
    tls.certificate = QSslCertificate(certFile.readAll(), QSsl::Pem);
    const QSslKey privateKey(keyFile.readAll(), QSsl::Ec, QSsl::Pem);
    if (tls.certificate.isNull() || privateKey.isNull()) {
        tls.error = QStringLiteral("the certificate or key does not load");
        return tls;
    }
    tls.server = QSslConfiguration::defaultConfiguration();
    tls.server.setLocalCertificate(tls.certificate);
    tls.server.setPrivateKey(privateKey);
    // Clients are not asked for a certificate of their own.
    tls.server.setPeerVerifyMode(QSslSocket::VerifyNone);
    return tls;
}

void TestTls::trustInThisProcess() const
{
    // This changes the default configuration of the whole process and is not undone here. Sockets
    // that already exist keep their old one, so call it before the client connects.
    QSslConfiguration client = QSslConfiguration::defaultConfiguration();
    client.addCaCertificate(certificate);
    QSslConfiguration::setDefaultConfiguration(client);
}

TestHttpServer::TestHttpServer(int maxRequests, int lifetimeMs)
    : m_server(std::make_unique<QTcpServer>())
    , m_maxRequests(maxRequests)
{
    listen();
    m_lifetime.start(lifetimeMs);
}

TestHttpServer::TestHttpServer(const TestTls &tls, int maxRequests, int lifetimeMs)
    : m_maxRequests(maxRequests)
{
    auto server = std::make_unique<QSslServer>();
    // The TLS settings exist only on QSslServer, so they are made before the pointer is moved into
    // the QTcpServer member.
    server->setSslConfiguration(tls.server);
    m_server = std::move(server);
    m_scheme = QStringLiteral("https");
    listen();
    m_lifetime.start(lifetimeMs);
}

void TestHttpServer::listen()
{
    // Announced once a connection is ready for use: for https, after the handshake.
    connect(m_server.get(), &QTcpServer::pendingConnectionAvailable, this, &TestHttpServer::accept);
    m_server->listen(QHostAddress::LocalHost, 0);
    m_lifetime.setSingleShot(true);
    // The end of the lifetime stops new connections; those already accepted are still answered.
    connect(&m_lifetime, &QTimer::timeout, this, [this] { m_server->close(); });
}

TestHttpServer::~TestHttpServer()
{
    m_server->close();
}

QUrl TestHttpServer::url(const QString &pathAndQuery) const
{
    return QUrl(QStringLiteral("%1://127.0.0.1:%2%3").arg(m_scheme).arg(port()).arg(pathAndQuery));
}

void TestHttpServer::accept()
{
    while (QTcpSocket *socket = m_server->nextPendingConnection()) {
        // The socket would otherwise belong to the listening server. The handlers below belong to
        // this object, so the socket does too.
        socket->setParent(this);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readRequest(socket); });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        // Drops the buffer of a client that left in mid-request. Without this, a new socket at the
        // same address would begin with the old bytes.
        connect(socket, &QObject::destroyed, this, [this, socket] { m_pending.remove(socket); });
        if (socket->bytesAvailable() > 0) // the request came with the handshake
            readRequest(socket);
    }
}

void TestHttpServer::readRequest(QTcpSocket *socket)
{
    // A request may arrive in several pieces, so bytes are kept per socket until the blank line
    // that ends the headers. A piece that ends before it just waits for the next readyRead.
    QByteArray &buffer = m_pending[socket];
    buffer += socket->readAll();
    const qsizetype end = buffer.indexOf("\r\n\r\n");
    if (end < 0)
        return;
    const QList<QByteArray> lines = buffer.left(end).split('\n');
    buffer.clear();
    // Whatever follows the headers, such as a body, is not recorded and must not be read as a
    // second request.
    disconnect(socket, &QTcpSocket::readyRead, this, nullptr);

    TestRequest request;
    const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
    request.method = first.value(0);
    request.target = first.value(1);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        const qsizetype colon = line.indexOf(':');
        if (colon > 0)
            request.headers.insert(line.left(colon).trimmed().toLower(), line.mid(colon + 1).trimmed());
    }
    m_requests << request;

    // The request is already recorded here: with a limit of 40, the 41st gets a 503 and still
    // appears in requests().
    if (m_requests.size() > m_maxRequests) {
        serve(socket, TestResponse::text("too many requests", 503));
        return;
    }
    // Routes are matched without the query: "/a?v=2" finds the route "/a", while the recorded
    // target keeps "?v=2".
    const QByteArray path = request.target.left(request.target.indexOf('?') < 0 ? request.target.size()
                                                                                : request.target.indexOf('?'));
    serve(socket, m_routes.value(path, TestResponse::text("not found", 404)));
}

void TestHttpServer::serve(QTcpSocket *socket, const TestResponse &response)
{
    // The client may hang up during the delay, and the socket then deletes itself. The QPointer
    // becomes null instead of dangling.
    QPointer<QTcpSocket> guard(socket);
    QTimer::singleShot(response.headerDelayMs, this, [this, guard, response] {
        if (!guard)
            return;
        qint64 length = 0;
        for (const QByteArray &c : response.chunks)
            length += c.size();
        // A false length replaces the real one: 5 bytes announced as 10 make the client see a body
        // cut short. It has no effect when the response is sent chunked.
        if (response.declaredLength >= 0)
            length = response.declaredLength;
        QByteArray head = "HTTP/1.1 " + QByteArray::number(response.status) + " Status\r\n";
        head += "Connection: close\r\n";
        if (response.announceLength)
            head += "Content-Length: " + QByteArray::number(length) + "\r\n";
        else
            head += "Transfer-Encoding: chunked\r\n";
        for (const auto &[name, value] : response.extraHeaders)
            head += name + ": " + value + "\r\n";
        head += "\r\n";
        guard->write(head);
        sendPart(guard, response, 0);
    });
}

void TestHttpServer::sendPart(QPointer<QTcpSocket> socket, TestResponse response, int index)
{
    if (!socket)
        return;
    // All parts are out. A chunked body still needs its closing zero chunk, and
    // disconnectFromHost() sends what is buffered before it closes. A stalling response leaves the
    // connection open instead.
    if (index >= response.chunks.size()) {
        if (!response.announceLength)
            socket->write("0\r\n\r\n");
        if (!response.stallAfterBody)
            socket->disconnectFromHost();
        return;
    }
    const QByteArray &part = response.chunks[index];
    // Chunk sizes are in hexadecimal: a part of 26 bytes is preceded by "1a". An empty part would
    // read as the end of the body, so chunked responses must not contain one.
    if (response.announceLength)
        socket->write(part);
    else
        socket->write(QByteArray::number(part.size(), 16) + "\r\n" + part + "\r\n");
    socket->flush();
    // The pause applies between parts and not after the last: three parts at 50 ms go out at about
    // 0, 50 and 100 ms, and the ending follows at once.
    const int delay = index + 1 < response.chunks.size() ? response.chunkDelayMs : 0;
    QTimer::singleShot(delay, this, [this, socket, response, index] { sendPart(socket, response, index + 1); });
}
