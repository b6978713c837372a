#include "banksynccheck.h"

#include "../bank/banksignature.h"
#include "../bank/questionimport.h"
#include "../core/settingkeys.h"
#include "../core/sputil.h"
#include "httpfetch.h"
#include "replywatch.h"

#include <QCoro/QCoroFuture>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonValue>
#include <QNetworkAccessManager>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QtConcurrent/QtConcurrentRun>
#include <optional>

using namespace HttpFetch;

namespace {

const QByteArray kAgent = "quizmoor-banksync";
const QString kPartPrefix = QStringLiteral("bank-");
const QString kPartSuffix = QStringLiteral(".xlsx.part");

// Ends a check: the words the operator reads, and the reason for the log.
struct Failure
{
    QString words;
    QString detail;
};

const QString kKept = QStringLiteral("，已保留当前题库");

Failure unreachable(const QString &detail)
{
    return {QStringLiteral("无法连接服务器"), detail};
}

Failure fromFetchError(const Error &e)
{
    const QString detail = QString::fromUtf8(e.what());
    switch (e.kind()) {
    case Error::Kind::insecureRedirect:
        return {QStringLiteral("服务器跳转到不安全的地址，已拒绝") + kKept, detail};
    case Error::Kind::tooManyRedirects:
        return {QStringLiteral("服务器跳转次数过多") + kKept, detail};
    default:
        return unreachable(detail);
    }
}

Failure statusFailure(int status, const QUrl &address)
{
    return {QStringLiteral("服务器返回错误（HTTP %1）").arg(status),
            address.toString() + QStringLiteral(" 返回 ") + QString::number(status)};
}

QSslConfiguration tlsWith(const QString &extraCaFile)
{
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    if (!extraCaFile.isEmpty())
        tls.addCaCertificates(QSslCertificate::fromPath(extraCaFile, QSsl::Pem));
    return tls;
}

QNetworkRequest requestFor(const QUrl &address, const QSslConfiguration &tls)
{
    QNetworkRequest request = followingRequest(address);
    request.setSslConfiguration(tls);
    request.setRawHeader("user-agent", kAgent);
    return request;
}

QByteArray lastHeader(const QNetworkReply &reply, const QByteArray &name)
{
    return reply.rawHeader(name).trimmed();
}

struct Fetched
{
    int status = 0;
    QByteArray etag;
    QByteArray lastModified;
    qint64 received = 0;
};

// Takes one chunk of a body; false stops the download.
using ChunkSink = std::function<bool(const QByteArray &)>;

// One GET: waits for the final response; a 200's body goes to `sink` chunk by chunk, at
// most `limit` bytes; any other status is returned without its body. Throws Failure.
QCoro::Task<Fetched> fetch(QNetworkRequest request, qint64 limit, ChunkSink sink,
                           BankSyncConfig config, std::function<void()> onFirstBytes)
{
    QNetworkAccessManager manager; // fresh: nothing kept alive from an earlier check
    QNetworkReply *reply = manager.get(request);
    ReplyCloser closer{reply};
    ReplyWatch watch(reply);
    const QUrl address = request.url();

    try {
        co_await awaitHeaders(reply, &watch, config.openTimeout, nullptr);
    } catch (const Error &e) {
        throw fromFetchError(e);
    }
    Fetched fetched;
    fetched.status = statusOf(*reply);
    if (fetched.status != 200)
        co_return fetched; // the body is dropped with the connection
    fetched.etag = lastHeader(*reply, "ETag");
    fetched.lastModified = lastHeader(*reply, "Last-Modified");
    const qint64 announced = contentLength(*reply);
    const Failure tooLarge{QStringLiteral("题库文件过大"),
                           QStringLiteral("%1 超过 %2 字节的上限").arg(address.toString()).arg(limit)};
    if (announced > limit)
        throw tooLarge;

    for (;;) {
        if (reply->bytesAvailable() > 0) {
            const QByteArray chunk = reply->readAll();
            if (fetched.received == 0 && onFirstBytes)
                onFirstBytes();
            fetched.received += chunk.size();
            if (fetched.received > limit)
                throw tooLarge;
            if (!sink(chunk))
                throw Failure{QStringLiteral("无法保存下载的题库文件") + kKept, QStringLiteral("写入临时文件失败")};
            continue;
        }
        if (reply->isFinished())
            break;
        if (!co_await watch.wait(config.readTimeout))
            throw Failure{QStringLiteral("下载超时") + kKept,
                          QStringLiteral("%1 秒内没有收到数据：").arg(seconds(config.readTimeout)) +
                              address.toString()};
    }
    if (reply->error() != QNetworkReply::NoError)
        throw Failure{QStringLiteral("下载中断") + kKept,
                      reply->errorString() + QStringLiteral("：") + address.toString()};
    if (announced >= 0 && fetched.received != announced)
        throw Failure{QStringLiteral("下载中断") + kKept,
                      QStringLiteral("收到 %1 字节，应为 %2 字节").arg(fetched.received).arg(announced)};
    co_return fetched;
}

struct Verified
{
    BankSignature::Verdict verdict = BankSignature::Verdict::malformed;
    bool readable = false;
};

Verified verifyFile(const QString &path, const QByteArray &signatureLine, const BankSignature::PublicKey &key)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return {BankSignature::verify(file.readAll(), signatureLine, key), true};
}

QString signatureWords(BankSignature::Verdict verdict)
{
    switch (verdict) {
    case BankSignature::Verdict::otherKey:
        return QStringLiteral("签名来自其他发布密钥") + kKept;
    case BankSignature::Verdict::malformed:
        return QStringLiteral("签名文件无法识别") + kKept;
    default:
        return QStringLiteral("签名无效") + kKept;
    }
}

// Deletes what earlier checks left behind: only this program's partial downloads.
void removeLeftovers(const QString &folder)
{
    const QDir dir(folder);
    for (const QString &name : dir.entryList({kPartPrefix + u'*' + kPartSuffix}, QDir::Files | QDir::Hidden))
        QFile::remove(dir.filePath(name));
}

} // namespace

QJsonObject BankSyncVersion::toJson() const
{
    return {{QStringLiteral("source"), source},
            {QStringLiteral("publicKey"), QString::fromLatin1(publicKey)},
            {QStringLiteral("signature"), QString::fromLatin1(signature)},
            {QStringLiteral("keyId"), QString::fromLatin1(keyId)},
            {QStringLiteral("workbookSha256"), workbookSha256},
            {QStringLiteral("sigEtag"), QString::fromLatin1(sigEtag)},
            {QStringLiteral("sigLastModified"), QString::fromLatin1(sigLastModified)}};
}

BankSyncVersion BankSyncVersion::fromJson(const QJsonObject &json)
{
    const auto text = [&json](const char *key) { return json.value(QLatin1String(key)).toString(); };
    BankSyncVersion v;
    v.source = text("source");
    v.publicKey = text("publicKey").toLatin1();
    v.signature = text("signature").toLatin1();
    v.keyId = text("keyId").toLatin1();
    v.workbookSha256 = text("workbookSha256");
    v.sigEtag = text("sigEtag").toLatin1();
    v.sigLastModified = text("sigLastModified").toLatin1();
    return v;
}

BankSyncCheck::BankSyncCheck(BankSyncConfig config)
    : m_config(std::move(config))
{
    if (m_config.tempRoot.isEmpty())
        m_config.tempRoot = QDir::tempPath();
}

QString BankSyncCheck::downloadFolder() const
{
    return QDir(m_config.tempRoot).filePath(QStringLiteral("quizmoor_banksync"));
}

QUrl BankSyncCheck::signatureAddress(const QUrl &workbook)
{
    QUrl sig = workbook;
    sig.setPath(workbook.path() + QStringLiteral(".sig"));
    return sig;
}

QCoro::Task<BankSyncOutcome> BankSyncCheck::run(QUrl workbook, QByteArray publicKeyLine, QString extraCaFile,
                                                BankSyncVersion current)
{
    BankSyncOutcome outcome;
    outcome.version = current;
    const QString source = workbook.toString();
    const QByteArray pinned = publicKeyLine.trimmed();
    const bool sameVersion = current.isOf(source, pinned);
    QString partPath;
    try {
        if (!isAllowedServer(workbook))
            throw Failure{QStringLiteral("题库地址无效（须使用 https）"), source};
        const std::optional<BankSignature::PublicKey> key = BankSignature::readPublicKey(pinned);
        if (!key)
            throw Failure{QStringLiteral("发布公钥无效"), QString::fromLatin1(pinned)};
        const QSslConfiguration tls = tlsWith(extraCaFile);
        // What a check killed while downloading left is deleted by the next one, whatever
        // that one finds.
        const QString folder = downloadFolder();
        const QString folderUnfit = prepareOwnerOnlyFolder(m_config.tempRoot, folder);
        if (folderUnfit.isEmpty())
            removeLeftovers(folder);

        // The signature first, conditionally: an unchanged one means an unchanged
        // workbook (it is over the exact bytes), and ends the check with nothing fetched.
        const QUrl sigAddress = signatureAddress(workbook);
        QNetworkRequest sigRequest = requestFor(sigAddress, tls);
        if (sameVersion) {
            if (!current.sigEtag.isEmpty())
                sigRequest.setRawHeader("If-None-Match", current.sigEtag);
            if (!current.sigLastModified.isEmpty())
                sigRequest.setRawHeader("If-Modified-Since", current.sigLastModified);
        }
        QByteArray sigLine;
        auto sigFetch = fetch(
            sigRequest, m_config.maxSignatureSize,
            [&sigLine](const QByteArray &chunk) {
                sigLine += chunk;
                return true;
            },
            m_config, nullptr);
        Fetched sig;
        try {
            sig = co_await sigFetch;
        } catch (const Failure &f) {
            if (f.words == QStringLiteral("题库文件过大"))
                throw Failure{QStringLiteral("签名文件无法识别") + kKept, f.detail};
            throw;
        }
        outcome.bytesReceived += sig.received;
        if (sig.status == 304 && sameVersion) {
            outcome.result = BankSyncOutcome::Result::upToDate;
            outcome.words = QStringLiteral("已是最新");
            co_return outcome;
        }
        if (sig.status == 404 || sig.status == 410)
            throw Failure{QStringLiteral("找不到签名文件") + kKept, sigAddress.toString()};
        if (sig.status != 200)
            throw statusFailure(sig.status, sigAddress);
        if (sameVersion && sigLine.trimmed() == current.signature) {
            outcome.version.sigEtag = sig.etag;
            outcome.version.sigLastModified = sig.lastModified;
            outcome.result = BankSyncOutcome::Result::upToDate;
            outcome.words = QStringLiteral("已是最新");
            co_return outcome;
        }
        // A signature that cannot be the pinned key's is refused before the workbook is
        // fetched: a wrongly signed publication costs each station one small request.
        const std::optional<BankSignature::Signature> parsed = BankSignature::readSignature(sigLine);
        if (!parsed)
            throw Failure{signatureWords(BankSignature::Verdict::malformed), sigAddress.toString()};
        if (parsed->id != key->id)
            throw Failure{signatureWords(BankSignature::Verdict::otherKey),
                          QStringLiteral("签名密钥 %1，应为 %2")
                              .arg(QString::fromLatin1(parsed->id), QString::fromLatin1(key->id))};

        // The workbook, into an owner-only folder under a name no other file has.
        if (!folderUnfit.isEmpty())
            throw Failure{QStringLiteral("无法保存下载的题库文件") + kKept, folderUnfit};
        qint64 stamp = QDateTime::currentMSecsSinceEpoch();
        do {
            partPath = QDir(folder).filePath(kPartPrefix + QString::number(stamp++) + kPartSuffix);
        } while (QFileInfo::exists(partPath) || QFileInfo(partPath).isSymLink());
        QFile part(partPath);
        if (!part.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            throw Failure{QStringLiteral("无法保存下载的题库文件") + kKept, part.errorString()};
        QCryptographicHash sha(QCryptographicHash::Sha256);
        auto bookFetch = fetch(
            requestFor(workbook, tls),
            m_config.maxWorkbookSize > 0
                ? m_config.maxWorkbookSize
                : Settings::bankSyncMaxSize.clamped(SpUtil::getBankSyncMaxSize()) << 20,
            [&part, &sha](const QByteArray &chunk) {
                sha.addData(chunk);
                return part.write(chunk) == chunk.size();
            },
            m_config,
            [this] {
                if (onStage)
                    onStage(Stage::downloading);
            });
        const Fetched book = co_await bookFetch;
        outcome.bytesReceived += book.received;
        if (book.status != 200)
            throw statusFailure(book.status, workbook);
        if (!part.flush())
            throw Failure{QStringLiteral("无法保存下载的题库文件") + kKept, part.errorString()};
        part.close();

        // Verified before a byte of it is parsed.
        if (onStage)
            onStage(Stage::verifying);
        const QString path = partPath;
        const QByteArray line = sigLine;
        const BankSignature::PublicKey pinnedKey = *key;
        QFuture<Verified> verifying = QtConcurrent::run(verifyFile, path, line, pinnedKey);
        const Verified verified = co_await verifying;
        if (!verified.readable)
            throw Failure{QStringLiteral("无法保存下载的题库文件") + kKept, QStringLiteral("无法读取临时文件")};
        if (verified.verdict != BankSignature::Verdict::valid)
            throw Failure{signatureWords(verified.verdict), BankSignature::describe(verified.verdict)};

        if (onStage)
            onStage(Stage::importing);
        auto importing = QuestionImport::replaceBank(partPath);
        const ImportOutcome imported = co_await importing;
        if (imported.status == ImportOutcome::Status::noValidRows)
            throw Failure{QStringLiteral("题库文件中没有题目") + kKept, source};
        if (imported.status != ImportOutcome::Status::imported)
            throw Failure{QStringLiteral("题库文件无法读取") + kKept, imported.detail};

        QFile::remove(partPath);
        outcome.result = BankSyncOutcome::Result::replaced;
        outcome.questionCount = imported.count;
        outcome.words = QStringLiteral("已更新：共 %1 道题").arg(imported.count);
        outcome.version = BankSyncVersion{
            source,   pinned,          sigLine.trimmed(), parsed->id, QString::fromLatin1(sha.result().toHex()),
            sig.etag, sig.lastModified};
        co_return outcome;
    } catch (const Failure &f) {
        if (!partPath.isEmpty())
            QFile::remove(partPath);
        outcome.result = BankSyncOutcome::Result::failed;
        outcome.words = f.words;
        outcome.detail = f.detail;
        outcome.version = current;
        co_return outcome;
    }
}

QCoro::Task<int> BankSyncCheck::put(QUrl address, QByteArray body, QString extraCaFile)
{
    if (!isAllowedServer(address))
        throw Error(Error::Kind::connection, QStringLiteral("上报地址必须使用 https：") + address.toString());
    QNetworkAccessManager manager;
    QNetworkRequest request = requestFor(address, tlsWith(extraCaFile));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    QNetworkReply *reply = manager.put(request, body);
    ReplyCloser closer{reply};
    ReplyWatch watch(reply);
    co_await awaitHeaders(reply, &watch, m_config.openTimeout, nullptr);
    const int status = statusOf(*reply);
    // The answer's body means nothing here; it is read so that the exchange ends cleanly.
    qint64 read = 0;
    while (!reply->isFinished() && read <= m_config.maxReportAnswer) {
        read += reply->readAll().size();
        if (!reply->isFinished() && !co_await watch.wait(m_config.readTimeout))
            break;
    }
    co_return status;
}
