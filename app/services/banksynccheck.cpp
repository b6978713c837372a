/*
 * Runs one check of the station's question bank against a signed publication, and sends the
 * station's reports. The check downloads a small signed statement first, verifies it with the
 * configured key, and judges its name, version number and expiry. It downloads the workbook only
 * when the bank does not hold it already, and imports it once its SHA-256 matches the statement.
 * The steps stop by throwing Failure or Cancelled, which run() turns into an outcome with words
 * for the operator. What a station must remember between checks travels in with the request and
 * comes back, updated, in the outcome, so the caller has to keep it for the next check.
 */
#include "banksynccheck.h"

#include "../bank/dberror.h"
#include "../bank/questiondbservice.h"
#include "../bank/questionimport.h"
#include "../core/settingkeys.h"
#include "../core/sputil.h"
#include "httpfetch.h"
#include "replywatch.h"

#include <QCoro/QCoroFuture>
#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonValue>
#include <QNetworkAccessManager>
#include <QPointer>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QStandardPaths>
#include <QtConcurrent/QtConcurrentRun>
#include <atomic>
#include <optional>

using namespace HttpFetch;

namespace {

const QByteArray kAgent = "quizmoor-banksync";
// Prefix and suffix serve both the name of a new download and the pattern by which removeLeftovers
// finds old ones. If the two uses drift apart, abandoned downloads stay on disk.
const QString kPartPrefix = QStringLiteral("bank-");
const QString kPartSuffix = QStringLiteral(".xlsx.part");

// Ends a check: the words the operator reads, and the reason for the log.
struct Failure
{
    QString words;
    QString detail;
};

// The operator stopped following the source while the check ran.
struct Cancelled
{
};

// Tells the operator that the current bank was kept. It begins with a comma because it is appended
// to another phrase.
const QString kKept = QStringLiteral("，已保留当前题库");

Failure unreachable(const QString &detail)
{
    return {QStringLiteral("无法连接服务器"), detail};
}

// Sorts transport errors into words for the operator. Kinds without a case of their own read as an
// unreachable server, and the exception's own text is kept in the detail.
Failure fromFetchError(const Error &e)
{
    const QString detail = QString::fromUtf8(e.what());
    switch (e.kind()) {
    case Error::Kind::insecureRedirect:
        return {QStringLiteral("服务器跳转到不安全的地址，已拒绝") + kKept, detail};
    case Error::Kind::tooManyRedirects:
        return {QStringLiteral("服务器跳转次数过多") + kKept, detail};
    case Error::Kind::timeout:
        return {QStringLiteral("连接服务器超时"), detail};
    default:
        return unreachable(detail);
    }
}

Failure statusFailure(int status, const QUrl &address)
{
    return {QStringLiteral("服务器返回错误（HTTP %1）").arg(status),
            address.toString() + QStringLiteral(" 返回 ") + QString::number(status)};
}

// The extra certificates are added to the default ones, not put in their place, so a server with
// an ordinary public certificate still works when a private CA is configured.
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

// An absent header gives an empty array, which run() later reads as "no validator to send".
QByteArray lastHeader(const QNetworkReply &reply, const QByteArray &name)
{
    return reply.rawHeader(name).trimmed();
}

// For a status other than 200 only the status is filled in: the validators stay empty and
// `received` stays 0.
struct Fetched
{
    int status = 0;
    QByteArray etag;
    QByteArray lastModified;
    qint64 received = 0;
};

// Takes one chunk of a body; false stops the download.
using ChunkSink = std::function<bool(const QByteArray &)>;

// How long one GET may take: the whole exchange within `deadline` (when set), and at
// least `minRate` bytes a second once `rateGrace` has passed since the headers (when set).
struct Limits
{
    qint64 size = 0;
    std::optional<std::chrono::milliseconds> deadline;
    qint64 minRate = 0;
    std::chrono::milliseconds rateGrace{0};
    // Thrown both when the announced length exceeds `size` and when the bytes that really arrive
    // do, so each caller supplies words that fit its own file.
    Failure tooLarge;
};

// The shorter of `cap` and the time left. With a cap of 30 s and 12 s left the wait is 12 s; with
// the deadline already past it is 1 ms, so the caller's next deadline test reports the timeout.
std::chrono::milliseconds remaining(const QDeadlineTimer &deadline, std::chrono::milliseconds cap)
{
    // Must come first: a deadline that never expires gives -1 as its remaining time, which the
    // line below would turn into a wait of 1 ms.
    if (deadline.isForever())
        return cap;
    return std::min(cap, std::chrono::milliseconds(std::max<qint64>(1, deadline.remainingTime())));
}

// One GET: waits for the final response; a 200's body goes to `sink` chunk by chunk, at
// most `limits.size` bytes; any other status is returned without its body. Throws Failure,
// or Cancelled once `token` is cancelled.
QCoro::Task<Fetched> fetch(QNetworkRequest request, Limits limits, ChunkSink sink, BankSyncConfig config,
                           std::function<void()> onFirstBytes, std::shared_ptr<CancelToken> token)
{
    QNetworkAccessManager manager; // fresh: nothing kept alive from an earlier check
    QNetworkReply *reply = manager.get(request);
    // The closer and the watch are declared after the manager and so are destroyed before it. The
    // manager owns the reply, so the opposite order would leave both with a dangling pointer.
    ReplyCloser closer{reply};
    ReplyWatch watch(reply);
    // Without this a cancellation would be noticed only when data arrived or a wait timed out.
    if (token)
        watch.alsoWakeOn(token.get(), &CancelToken::cancelled);
    const QUrl address = request.url();
    const QDeadlineTimer deadline = limits.deadline ? QDeadlineTimer(*limits.deadline) : QDeadlineTimer::Forever;
    const Failure late{QStringLiteral("下载超时") + kKept,
                       QStringLiteral("%1 秒内未完成：").arg(limits.deadline ? seconds(*limits.deadline) : QString()) +
                           address.toString()};

    try {
        auto headers = awaitHeaders(reply, &watch, remaining(deadline, config.openTimeout), token.get());
        co_await headers;
    } catch (const UpgradeCancelledException &) {
        throw Cancelled{};
    } catch (const Error &e) {
        // The header wait is limited by the open timeout or by the overall deadline, whichever is
        // shorter. Both end as the same kind of error, so the deadline itself is asked which one
        // it was.
        if (e.kind() == Error::Kind::timeout && deadline.hasExpired())
            throw late;
        throw fromFetchError(e);
    }
    Fetched fetched;
    fetched.status = statusOf(*reply);
    if (fetched.status != 200)
        co_return fetched; // the body is dropped with the connection
    fetched.etag = lastHeader(*reply, "ETag");
    fetched.lastModified = lastHeader(*reply, "Last-Modified");
    const qint64 announced = contentLength(*reply);
    // Refuses an oversized file before any of its body is read. The count in the loop is still
    // needed, since the length may not be announced.
    if (announced > limits.size)
        throw limits.tooLarge;

    // The rate is measured from the arrival of the headers, so a server that is slow to answer
    // does not count as a slow download.
    QElapsedTimer sinceHeaders;
    sinceHeaders.start();
    for (;;) {
        if (token && token->isCancelled())
            throw Cancelled{};
        // Buffered bytes are taken before the reply is asked whether it has finished. In the other
        // order, the last bytes of a finished reply would be lost.
        if (reply->bytesAvailable() > 0) {
            const QByteArray chunk = reply->readAll();
            if (fetched.received == 0 && onFirstBytes)
                onFirstBytes();
            fetched.received += chunk.size();
            // Tested before the chunk reaches the sink, so the sink never receives more than
            // `limits.size` bytes in all.
            if (fetched.received > limits.size)
                throw limits.tooLarge;
            if (!sink(chunk))
                throw Failure{QStringLiteral("无法保存下载的题库文件") + kKept, QStringLiteral("写入临时文件失败")};
        } else if (reply->isFinished()) {
            break;
        } else if (!co_await watch.wait(remaining(deadline, config.readTimeout))) {
            // A wait that returns false can have several causes. Cancellation is tested first,
            // then the overall deadline; what remains is a server that sent nothing for the read
            // timeout.
            if (token && token->isCancelled())
                throw Cancelled{};
            if (deadline.hasExpired())
                throw late;
            throw Failure{QStringLiteral("下载超时") + kKept,
                          QStringLiteral("%1 秒内没有收到数据：").arg(seconds(config.readTimeout)) +
                              address.toString()};
        }
        // A server that keeps sending a little never lets the wait above fail, so the deadline is
        // tested on each pass too. A finished reply is exempt: only its buffered bytes are left to
        // read.
        if (deadline.hasExpired() && !reply->isFinished())
            throw late;
        const qint64 elapsedMs = sinceHeaders.elapsed();
        // This is the average since the headers, not the current speed. With a minimum of 1000
        // bytes a second and 20 000 ms elapsed, fewer than 20 000 bytes ends the download.
        // Multiplying before dividing keeps the fractions of a second.
        if (limits.minRate > 0 && elapsedMs > limits.rateGrace.count() && !reply->isFinished() &&
            fetched.received < limits.minRate * elapsedMs / 1000)
            throw Failure{QStringLiteral("下载过慢") + kKept,
                          QStringLiteral("%1 秒只收到 %2 字节：").arg(elapsedMs / 1000).arg(fetched.received) +
                              address.toString()};
    }
    if (reply->error() != QNetworkReply::NoError)
        throw Failure{QStringLiteral("下载中断") + kKept,
                      reply->errorString() + QStringLiteral("：") + address.toString()};
    // Catches a body that ended early or ran long without a network error. A negative `announced`
    // means there is no length to compare with.
    if (announced >= 0 && fetched.received != announced)
        throw Failure{QStringLiteral("下载中断") + kKept,
                      QStringLiteral("收到 %1 字节，应为 %2 字节").arg(fetched.received).arg(announced)};
    co_return fetched;
}

// Lower-case hex of the file's hash, or an empty array when the file cannot be opened or read. The
// caller must test for empty before comparing.
QByteArray sha256Of(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash sha(QCryptographicHash::Sha256);
    if (!sha.addData(&file))
        return {};
    return sha.result().toHex();
}

// The operator's words for a statement that did not verify. Problems without a case of their own
// are described as an unrecognisable signature file.
QString statementWords(BankStatement::Problem problem)
{
    switch (problem) {
    case BankStatement::Problem::oldFormat:
        return QStringLiteral("签名文件为旧格式，请用新版 quizbank 重新签名") + kKept;
    case BankStatement::Problem::otherKey:
        return QStringLiteral("签名来自其他发布密钥") + kKept;
    case BankStatement::Problem::badSignature:
        return QStringLiteral("签名无效") + kKept;
    default:
        return QStringLiteral("签名文件无法识别") + kKept;
    }
}

// Deletes what earlier checks left behind: only this program's partial downloads.
void removeLeftovers(const QString &folder)
{
    const QDir dir(folder);
    for (const QString &name : dir.entryList({kPartPrefix + u'*' + kPartSuffix}, QDir::Files | QDir::Hidden))
        QFile::remove(dir.filePath(name));
}

// A whole number stored in the state, or `fallback` when it is absent, not a whole number
// or out of range: the state is read back from a file anyone may have edited.
qint64 wholeNumber(const QJsonValue &value, qint64 min, qint64 max, qint64 fallback)
{
    // A value that is not a whole number becomes `fallback` here, and one out of range on the next
    // line. A caller can pass a fallback outside its own range to recognise a bad value, as the
    // floors do with a minimum of 1 and a fallback of 0.
    const qint64 number = value.toInteger(fallback);
    return number < min || number > max ? fallback : number;
}

} // namespace

// ---- What a station keeps ------------------------------------------------------------------

QJsonObject BankSyncMemory::toJson() const
{
    // Each floor becomes an object with its key in the "bank" field. Serials are written as
    // doubles, which hold whole numbers exactly up to 2^53.
    QJsonArray floorList;
    for (auto it = floors.cbegin(); it != floors.cend(); ++it)
        floorList.append(QJsonObject{{QStringLiteral("bank"), it.key()},
                                     {QStringLiteral("serial"), double(it->serial)},
                                     {QStringLiteral("sha256"), QString::fromLatin1(it->sha256)}});
    return {{QStringLiteral("sigSource"), sigSource},
            {QStringLiteral("sigStatement"), QString::fromUtf8(sigStatement)},
            {QStringLiteral("sigEtag"), QString::fromLatin1(sigEtag)},
            {QStringLiteral("sigLastModified"), QString::fromLatin1(sigLastModified)},
            {QStringLiteral("sigFetchedAt"), double(sigFetchedAt)},
            {QStringLiteral("floors"), floorList},
            {QStringLiteral("badSha256"), QString::fromLatin1(badSha256)},
            {QStringLiteral("badWords"), badWords}};
}

// Absent or wrongly typed fields read as empty text, zero or an empty list, so an empty object
// gives an empty memory and not an error.
BankSyncMemory BankSyncMemory::fromJson(const QJsonObject &json)
{
    const auto text = [&json](const char *key) { return json.value(QLatin1String(key)).toString(); };
    BankSyncMemory m;
    m.sigSource = text("sigSource");
    m.sigStatement = text("sigStatement").toUtf8();
    m.sigEtag = text("sigEtag").toLatin1();
    m.sigLastModified = text("sigLastModified").toLatin1();
    m.sigFetchedAt = wholeNumber(json.value(QLatin1String("sigFetchedAt")), 0, BankStatement::maxSerial, 0);
    for (const QJsonValue &value : json.value(QLatin1String("floors")).toArray()) {
        const QJsonObject floor = value.toObject();
        const qint64 serial = wholeNumber(floor.value(QLatin1String("serial")), 1, BankStatement::maxSerial, 0);
        const QString bank = floor.value(QLatin1String("bank")).toString();
        // A floor without a usable serial or key is dropped by itself and the others are kept. For
        // the bank in use, run() can still take a floor from the statement the bank holds.
        if (serial > 0 && !bank.isEmpty())
            m.floors.insert(bank, {serial, floor.value(QLatin1String("sha256")).toString().toLatin1()});
    }
    m.badSha256 = text("badSha256").toLatin1();
    m.badWords = text("badWords");
    return m;
}

// ---- The check -----------------------------------------------------------------------------

BankSyncCheck::BankSyncCheck(BankSyncConfig config)
    : m_config(std::move(config))
{
    if (m_config.tempRoot.isEmpty())
        m_config.tempRoot = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
}

QString BankSyncCheck::downloadFolder() const
{
    return QDir(m_config.tempRoot).filePath(QStringLiteral("banksync"));
}

// Only the path gets the suffix and a query stays where it was: bank.xlsx?v=2 becomes
// bank.xlsx.sig?v=2. Appending to the whole address would put the suffix in the query.
QUrl BankSyncCheck::signatureAddress(const QUrl &workbook)
{
    QUrl sig = workbook;
    sig.setPath(workbook.path() + QStringLiteral(".sig"));
    return sig;
}

QString BankSyncCheck::timeWords(const QDateTime &time)
{
    return time.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm"));
}

// The configured clock when there is one, otherwise the system's. Expiry is judged by it, so tests
// can set the time.
QDateTime BankSyncCheck::now() const
{
    return m_config.now ? m_config.now() : QDateTime::currentDateTimeUtc();
}

QCoro::Task<BankSyncOutcome> BankSyncCheck::run(BankSyncRequest request, std::shared_ptr<CancelToken> token)
{
    BankSyncOutcome outcome;
    // The check works on a copy that is returned however it ends. This is how a failed check can
    // still hand back what it learned, such as the hash of an unusable workbook.
    outcome.memory = request.memory;
    BankSyncMemory &memory = outcome.memory;
    const QString source = request.workbook.toString();
    const QByteArray pinned = request.publicKeyLine.trimmed();
    const QString name = request.bankName.trimmed();
    // Declared outside the try so that the cleanup after the handlers can see it. The QFile itself
    // lives inside and is closed by then, which matters on systems that do not delete open files.
    QString partPath;
    try {
        // Address, key and name are checked before the database or the network is touched, so a
        // wrong setting is reported as such and not as a connection error.
        if (!isAllowedServer(request.workbook))
            throw Failure{QStringLiteral("题库地址无效（须使用 https）"), source};
        const std::optional<BankSignature::PublicKey> key = BankSignature::readPublicKey(pinned);
        if (!key)
            throw Failure{QStringLiteral("发布公钥无效"), QString::fromLatin1(pinned)};
        if (!BankStatement::isValidName(name))
            throw Failure{QStringLiteral("未设置题库名称"), QStringLiteral("题库名称须与发布时签名的名称一致")};

        // What the bank holds: a published version only while its statement is in it.
        QByteArray heldText;
        try {
            auto reading = QuestionDbService().getBankRelease();
            std::tie(heldText, outcome.questionCount) = co_await reading;
        } catch (const DbError &e) {
            throw Failure{QStringLiteral("无法读取本机题库"), QString::fromUtf8(e.what())};
        }
        // The stored statement is verified again with the key configured now. After a change of
        // key, the bank no longer counts as holding a published version, and the same goes for a
        // change of name below.
        std::optional<BankStatement> held = BankStatement::readVerified(heldText, *key);
        if (held && held->name != name)
            held.reset();
        // Set this early because the failure exits need it: the expiry test at the end looks at
        // `outcome.held`.
        outcome.held = held;

        const QSslConfiguration tls = tlsWith(request.extraCaFile);
        // What a check killed while downloading left is deleted by the next one, whatever
        // that one finds.
        const QString folder = downloadFolder();
        // An unfit folder is only noted here and becomes a failure just before the workbook
        // download. A check that finds the bank up to date needs no folder and can still succeed.
        const QString folderUnfit = prepareOwnerOnlyFolder(m_config.tempRoot, folder);
        if (folderUnfit.isEmpty())
            removeLeftovers(folder);

        // The statement first. Asked for conditionally while the bank holds the one the
        // validators belong to; a 304 only saves its few hundred bytes: it is judged again
        // below like any other.
        const QUrl sigAddress = signatureAddress(request.workbook);
        QNetworkRequest sigRequest = requestFor(sigAddress, tls);
        // A 304 carries no statement, so the one in the bank stands in for it. That is right only
        // if the validators came from this source and belong to exactly the text the bank holds.
        const bool conditional = request.conditional && held && memory.sigSource == source &&
                                 memory.sigStatement == heldText &&
                                 (!memory.sigEtag.isEmpty() || !memory.sigLastModified.isEmpty());
        if (conditional) {
            if (!memory.sigEtag.isEmpty())
                sigRequest.setRawHeader("If-None-Match", memory.sigEtag);
            if (!memory.sigLastModified.isEmpty())
                sigRequest.setRawHeader("If-Modified-Since", memory.sigLastModified);
        }
        QByteArray sigText;
        Limits sigLimits{m_config.maxSignatureSize, m_config.smallRequestDeadline, 0, {},
                         Failure{QStringLiteral("签名文件无法识别") + kKept, QStringLiteral("签名文件过大")}};
        auto sigFetch = fetch(
            sigRequest, sigLimits,
            [&sigText](const QByteArray &chunk) {
                sigText += chunk;
                return true;
            },
            m_config, nullptr, token);
        const Fetched sig = co_await sigFetch;
        outcome.bytesReceived += sig.received;
        // Moves only when the statement was asked for without validators and came in full; a 200
        // to a conditional request leaves it alone. It is set before verification, so it does not
        // mean that the statement was good.
        if (sig.status == 200 && !conditional)
            memory.sigFetchedAt = now().toMSecsSinceEpoch();
        BankStatement statement;
        // A 304 counts only when validators were sent. An unrequested one falls through to the
        // status failure, where `held` might be empty.
        if (sig.status == 304 && conditional) {
            statement = *held;
        } else if (sig.status == 404 || sig.status == 410) {
            throw Failure{QStringLiteral("找不到签名文件") + kKept, sigAddress.toString()};
        } else if (sig.status != 200) {
            throw statusFailure(sig.status, sigAddress);
        } else {
            BankStatement::Problem problem = BankStatement::Problem::none;
            const std::optional<BankStatement> fetched = BankStatement::readVerified(sigText, *key, &problem);
            if (!fetched)
                throw Failure{statementWords(problem), BankStatement::describe(problem) + QStringLiteral("：") +
                                                           sigAddress.toString()};
            statement = *fetched;
        }

        // The statement: for this bank, not older than what was accepted, not expired.
        if (statement.name != name)
            throw Failure{QStringLiteral("题库名称不符（发布的是「%1」）").arg(statement.name) + kKept,
                          QStringLiteral("本机设置的题库名称为「%1」").arg(name)};
        // The floor: the highest version accepted of this bank, or the one the bank holds
        // when the station's memory of it was lost.
        const QString floorKey = BankSyncMemory::floorKey(key->id, name);
        BankSyncFloor floor = memory.floors.value(floorKey);
        // If the memory says version 4 and the bank holds 6, the floor is 6: version 5 is then
        // refused, 6 passes only with the same hash, and 7 passes.
        if (held && held->serial > floor.serial)
            floor = {held->serial, held->sha256};
        if (statement.serial < floor.serial)
            throw Failure{QStringLiteral("服务器上的题库是旧版本（第 %1 版，本机已接受第 %2 版）")
                                  .arg(statement.serial)
                                  .arg(floor.serial) +
                              kKept,
                          QStringLiteral("拒绝回退到较旧的发布")};
        // A version number stands for one content only. Changed content has to come under a higher
        // number, or stations on the same version could hold different banks.
        if (statement.serial == floor.serial && statement.sha256 != floor.sha256)
            throw Failure{QStringLiteral("同一版本号（第 %1 版）的题库内容不同，已拒绝").arg(statement.serial) + kKept,
                          QStringLiteral("已接受的 SHA-256 %1，现为 %2")
                              .arg(QString::fromLatin1(floor.sha256), QString::fromLatin1(statement.sha256))};
        if (statement.expiredAt(now()))
            throw Failure{QStringLiteral("发布已过期：") + timeWords(statement.expires),
                          QStringLiteral("第 %1 版的签名声明已过期，发布端需要重新签名").arg(statement.serial)};
        const bool fetchedWhole = sig.status == 200;
        // Called only at the two successful ends, up to date and replaced. Raising the floor
        // earlier would record a version whose download or import then failed.
        const auto accept = [&](const QByteArray &text) {
            memory.floors.insert(floorKey, statement.serial >= floor.serial
                                               ? BankSyncFloor{statement.serial, statement.sha256}
                                               : floor);
            // After a 304 the stored validators still belong to the stored statement and are left
            // as they are.
            if (fetchedWhole) {
                memory.sigSource = source;
                memory.sigStatement = text;
                memory.sigEtag = sig.etag;
                memory.sigLastModified = sig.lastModified;
            }
        };

        // The workbook the bank holds already: a later statement of it (re-dated) only
        // takes the place of the one stored.
        if (held && held->sha256 == statement.sha256) {
            // With version 5 held until March, a statement of version 5 until June is later, and
            // so is version 6 of the same workbook. Version 5 with an earlier expiry is not, and
            // the bank keeps what it has.
            const bool later = statement.serial > held->serial ||
                               (statement.serial == held->serial && statement.expires > held->expires);
            bool holdsIt = true;
            if (later) {
                try {
                    // The old text is passed along with the new one. An answer of false is taken
                    // to mean that the bank no longer holds the old text, and the check goes on to
                    // download the workbook.
                    auto renewing = QuestionDbService().renewBankRelease(heldText, statement.text());
                    holdsIt = co_await renewing;
                } catch (const DbError &e) {
                    throw Failure{QStringLiteral("无法写入本机题库") + kKept, QString::fromUtf8(e.what())};
                }
            }
            if (holdsIt) {
                if (later)
                    held = statement;
                outcome.held = held;
                accept(held->text());
                outcome.result = BankSyncOutcome::Result::upToDate;
                outcome.words = QStringLiteral("已是最新");
                co_return outcome;
            }
            held.reset(); // written to meanwhile: fetched again below
            outcome.held.reset();
        }
        // A workbook that could not be used is not downloaded again at each check; the earlier
        // words are repeated instead. A statement with another hash gets past this.
        if (!memory.badSha256.isEmpty() && memory.badSha256 == statement.sha256)
            throw Failure{memory.badWords, QStringLiteral("该题库文件上次无法导入，等待发布新版本")};

        // The workbook, into an owner-only folder under a name no other file has.
        if (!folderUnfit.isEmpty())
            throw Failure{QStringLiteral("无法保存下载的题库文件") + kKept, folderUnfit};
        qint64 stamp = QDateTime::currentMSecsSinceEpoch();
        do {
            // The stamp is increased until the name is free. Symbolic links are tested separately
            // because exists() is false for a link whose target is missing.
            partPath = QDir(folder).filePath(kPartPrefix + QString::number(stamp++) + kPartSuffix);
        } while (QFileInfo::exists(partPath) || QFileInfo(partPath).isSymLink());
        QFile part(partPath);
        // NewOnly makes the open fail if a file has appeared under this name since the test above,
        // so it is not overwritten.
        if (!part.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            throw Failure{QStringLiteral("无法保存下载的题库文件") + kKept, part.errorString()};
        // A positive configured limit is in bytes. The setting is in units of 2^20 bytes, so 50
        // becomes 52 428 800.
        const qint64 maxWorkbook = m_config.maxWorkbookSize > 0
                                       ? m_config.maxWorkbookSize
                                       : Settings::bankSyncMaxSize.clamped(SpUtil::getBankSyncMaxSize()) << 20;
        // No overall deadline, since a large workbook on a slow line may rightly take long. The
        // minimum rate and the read timeout bound the download instead.
        Limits bookLimits{maxWorkbook, std::nullopt, m_config.minRate, m_config.rateGrace,
                          Failure{QStringLiteral("题库文件过大"),
                                  QStringLiteral("%1 超过 %2 字节的上限").arg(source).arg(maxWorkbook)}};
        // A short write, as on a full disk, makes the sink return false, which ends the download
        // with a failure to save.
        auto bookFetch = fetch(
            requestFor(request.workbook, tls), bookLimits,
            [&part](const QByteArray &chunk) { return part.write(chunk) == chunk.size(); }, m_config,
            [this] {
                if (onStage)
                    onStage(Stage::downloading);
            },
            token);
        const Fetched book = co_await bookFetch;
        outcome.bytesReceived += book.received;
        if (book.status != 200)
            throw statusFailure(book.status, request.workbook);
        // Writes are buffered, so an error may show only here. Flushing and closing also put the
        // whole file on disk before the hash opens it separately.
        if (!part.flush())
            throw Failure{QStringLiteral("无法保存下载的题库文件") + kKept, part.errorString()};
        part.close();

        // Checked against the statement before a byte of it is parsed: the hash of the
        // file as it lies on disk, read back.
        if (onStage)
            onStage(Stage::verifying);
        const QString path = partPath;
        // Runs on the thread pool, so hashing a large file does not hold up this thread's event
        // loop.
        QFuture<QByteArray> hashing = QtConcurrent::run(sha256Of, path);
        const QByteArray sha = co_await hashing;
        if (sha.isEmpty())
            throw Failure{QStringLiteral("无法保存下载的题库文件") + kKept, QStringLiteral("无法读取临时文件")};
        if (sha != statement.sha256)
            throw Failure{QStringLiteral("题库文件与签名不符") + kKept,
                          QStringLiteral("SHA-256 为 %1，签名声明为 %2")
                              .arg(QString::fromLatin1(sha), QString::fromLatin1(statement.sha256))};
        // The hashing does not watch the token, so a cancellation during it is picked up here,
        // before the import starts.
        if (token && token->isCancelled())
            throw Cancelled{};

        if (onStage)
            onStage(Stage::importing);
        // The import's transaction checks this flag before it commits.
        auto cancelled = std::make_shared<std::atomic<bool>>(false);
        // Context object of the connection below: when it goes out of scope the connection is
        // removed. The flag is shared and atomic, so the import can keep it and read it from
        // another thread.
        QObject guard;
        if (token)
            QObject::connect(token.get(), &CancelToken::cancelled, &guard, [cancelled] { cancelled->store(true); });
        // The statement goes in with the questions, so that the next check finds it in the bank
        // and knows which version is held.
        auto importing = QuestionImport::replaceBank(partPath, {statement.text(), cancelled});
        const ImportOutcome imported = co_await importing;
        if (cancelled->load() || (token && token->isCancelled()))
            throw Cancelled{};
        // For faults of the workbook itself, which would recur with the same file. A database that
        // could not be written is the station's own fault and is not remembered, so the next check
        // tries again.
        const auto unusable = [&](const QString &words, const QString &detail) {
            memory.badSha256 = statement.sha256;
            memory.badWords = words;
            return Failure{words, detail};
        };
        switch (imported.status) {
        case ImportOutcome::Status::imported:
            break;
        case ImportOutcome::Status::noValidRows:
            throw unusable(QStringLiteral("题库文件中没有题目") + kKept, source);
        case ImportOutcome::Status::couldNotParse:
            throw unusable(QStringLiteral("题库文件无法读取") + kKept, imported.detail);
        case ImportOutcome::Status::notStored:
            throw Failure{QStringLiteral("无法写入本机题库") + kKept, imported.detail};
        }

        QFile::remove(partPath);
        accept(statement.text());
        memory.badSha256.clear();
        memory.badWords.clear();
        outcome.result = BankSyncOutcome::Result::replaced;
        outcome.questionCount = imported.count;
        outcome.held = statement;
        outcome.words = QStringLiteral("已更新：共 %1 道题").arg(imported.count);
        // One line for each reason that occurred, with its row count; reasons with a count of zero
        // are left out.
        for (int r = 0; r < ImportNote::reasonCount; ++r) {
            const qsizetype count = imported.report.counts[r];
            if (count > 0)
                outcome.notes << ImportNote::label(ImportNote::Reason(r)) + QStringLiteral(" %1 行").arg(count);
        }
        outcome.notedRows = imported.report.notes.size();
        co_return outcome;
    } catch (const Failure &f) {
        outcome.result = BankSyncOutcome::Result::failed;
        outcome.words = f.words;
        outcome.detail = f.detail;
    } catch (const Cancelled &) {
        outcome.result = BankSyncOutcome::Result::cancelled;
        outcome.words = QStringLiteral("已停用题库同步");
        outcome.detail = QStringLiteral("检查被取消，题库未改动");
    }
    // Reached after a failure or a cancellation, whatever the step; the path is still empty if no
    // download was begun.
    if (!partPath.isEmpty())
        QFile::remove(partPath);
    // A failed check leaves the bank with the statement it holds: once that has expired,
    // the expiry is what the operator must see.
    if (outcome.result == BankSyncOutcome::Result::failed && outcome.held && outcome.held->expiredAt(now()) &&
        !outcome.words.startsWith(QStringLiteral("发布已过期"))) {
        // The original words move into the detail before they are replaced on the next line. Words
        // that already speak of expiry are excluded by the condition, so they are not wrapped a
        // second time.
        outcome.detail = outcome.words + QStringLiteral("：") + outcome.detail;
        outcome.words = QStringLiteral("发布已过期：") + timeWords(outcome.held->expires);
    }
    co_return outcome;
}

// Sends a report and returns the HTTP status, whatever it is; judging it is left to the caller.
// Unlike in run(), a refused address leaves as an Error exception and not as an outcome.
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
    // One deadline covers both the wait for the headers and the reading of the answer.
    const QDeadlineTimer deadline(m_config.smallRequestDeadline);
    auto headers = awaitHeaders(reply, &watch, remaining(deadline, m_config.openTimeout), nullptr);
    co_await headers;
    const int status = statusOf(*reply);
    // The answer's body means nothing here; it is read so that the exchange ends cleanly.
    qint64 read = 0;
    // The status is known by now, so an answer that is too long, too slow or broken off ends the
    // loop without making the report fail. The size is tested before each read, so the last chunk
    // may go past the limit.
    while (!reply->isFinished() && read <= m_config.maxReportAnswer && !deadline.hasExpired()) {
        read += reply->readAll().size();
        if (!reply->isFinished() && !co_await watch.wait(remaining(deadline, m_config.readTimeout)))
            break;
    }
    co_return status;
}
