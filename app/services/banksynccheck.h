#pragma once

#include "../bank/bankstatement.h"
#include "../core/appexport.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QHash>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <chrono>
#include <functional>
#include <memory>

class CancelToken;

// How one station reaches its bank source. Tests pass a temporary folder, short limits and
// a clock of their own.
struct APP_EXPORT BankSyncConfig
{
    QString tempRoot; // "banksync" is made inside; this user's cache folder by default
    std::chrono::milliseconds openTimeout{30000}; // connect, send and receive the headers
    std::chrono::milliseconds readTimeout{30000}; // longest silence between two chunks
    // The whole exchange of a small request (the statement, a report), however the server
    // trickles it.
    std::chrono::milliseconds smallRequestDeadline{60000};
    // The workbook must come at this many bytes a second on average, judged once
    // `rateGrace` has passed since its headers: a server that sends a byte now and then
    // cannot hold a check open for hours.
    qint64 minRate = 8 * 1024;
    std::chrono::milliseconds rateGrace{30000};
    qint64 maxWorkbookSize = 0;                       // 0: the BANK_SYNC_MAX_SIZE_MB setting
    qint64 maxSignatureSize = BankStatement::maxSize; // the statement
    qint64 maxReportAnswer = 64 * 1024;               // what a server says to a PUT is read and dropped
    std::function<QDateTime()> now;                    // UTC; the system clock when unset
};

// The highest version a station accepted of one bank (publisher key and bank name): an
// older one is refused, and so is another workbook under the same serial.
struct APP_EXPORT BankSyncFloor
{
    qint64 serial = 0;
    QByteArray sha256;
};

// What a station keeps between checks, besides the statement the bank itself holds.
struct APP_EXPORT BankSyncMemory
{
    // The validators of the statement's last 200, for the next conditional request; valid
    // while the bank holds that very statement from that source.
    QString sigSource;
    QByteArray sigStatement;
    QByteArray sigEtag;
    QByteArray sigLastModified;
    qint64 sigFetchedAt = 0; // ms since the epoch: the last time it was fetched whole
    // Per "<key id> <bank name>".
    QHash<QString, BankSyncFloor> floors;
    // A signed workbook that could not be imported: not fetched again until its statement
    // names another one.
    QByteArray badSha256;
    QString badWords;

    static QString floorKey(const QByteArray &keyId, const QString &name) { return keyId + u' ' + name; }
    QJsonObject toJson() const;
    static BankSyncMemory fromJson(const QJsonObject &json);
};

// What one check was asked to do.
struct APP_EXPORT BankSyncRequest
{
    QUrl workbook;
    QByteArray publicKeyLine; // the pinned key
    QString bankName;         // the pinned name
    QString extraCaFile;      // a PEM file of certificates trusted besides the system's, or ""
    BankSyncMemory memory;
    // The statement may be asked for conditionally (answered 304 when unchanged).
    bool conditional = true;
};

struct APP_EXPORT BankSyncOutcome
{
    enum class Result { upToDate, replaced, failed, cancelled };
    Result result = Result::failed;
    QString words; // for the operator: "已是最新", "已更新：共 N 道题", "签名无效，已保留当前题库", ...
    QString detail;           // the underlying reason, for the log
    qint64 questionCount = 0; // how many questions the bank holds after the check
    // The statement the bank holds after the check, when it holds one of the pinned key and
    // name (whatever the result).
    std::optional<BankStatement> held;
    BankSyncMemory memory; // to keep for the next check
    // A replacement: the rows of the workbook that were skipped or stored with a warning,
    // per reason ("内容为空（已跳过）: 2", ...), and how many in all.
    QStringList notes;
    qint64 notedRows = 0;
    qint64 bytesReceived = 0; // response bodies, both requests together
};

// One check of a bank source: the signed statement first (conditionally, but a 304 proves
// nothing: the statement held is judged again); the workbook only when the statement names
// one the bank does not hold, into an owner-only temporary file, checked against the
// statement's hash before it is parsed, then imported as the new whole bank with the
// statement in the same transaction. Every failure leaves the bank as it was. Runs on the
// calling thread's event loop; the reading and storing of the workbook run on the bank's
// worker threads.
class APP_EXPORT BankSyncCheck
{
public:
    enum class Stage { downloading, verifying, importing };

    explicit BankSyncCheck(BankSyncConfig config = {});

    // Called as the check reaches each stage (a child process in the tests reports them).
    std::function<void(Stage)> onStage;

    // `token`, when cancelled, ends the check as soon as it can and before it can replace
    // the bank.
    QCoro::Task<BankSyncOutcome> run(BankSyncRequest request, std::shared_ptr<CancelToken> token = nullptr);

    // PUTs a document; returns the HTTP status. Throws HttpFetch::Error when no answer came
    // within the small requests' deadline.
    QCoro::Task<int> put(QUrl address, QByteArray body, QString extraCaFile);

    // The folder workbooks are downloaded to. A check starts by deleting what an earlier
    // one left there (a program killed while downloading).
    QString downloadFolder() const;

    // "<address>.sig"
    static QUrl signatureAddress(const QUrl &workbook);
    // "2026-12-24 21:00", local time.
    static QString timeWords(const QDateTime &time);

private:
    QDateTime now() const;

    BankSyncConfig m_config;
};
