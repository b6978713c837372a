#pragma once

#include "../core/appexport.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QJsonObject>
#include <QString>
#include <QUrl>
#include <chrono>
#include <functional>

// How one station reaches its bank source. Tests pass a temporary folder and short limits.
struct APP_EXPORT BankSyncConfig
{
    QString tempRoot; // "quizmoor_banksync" is made inside; the system temporary folder by default
    std::chrono::milliseconds openTimeout{30000}; // connect, send and receive the headers
    std::chrono::milliseconds readTimeout{30000}; // longest silence between two chunks
    qint64 maxWorkbookSize = 0;                   // 0: the BANK_SYNC_MAX_SIZE_MB setting
    qint64 maxSignatureSize = 4096;               // one line
    qint64 maxReportAnswer = 64 * 1024;           // what a server says to a PUT is read and dropped
};

// What a station knows of the signed version its bank holds, kept between checks: where
// it came from, under which pinned key it was verified, its signature, the hash of the
// workbook's bytes, and the validators of the .sig response for the next conditional
// request. Empty when the bank was not (yet) set by a source.
struct APP_EXPORT BankSyncVersion
{
    QString source;         // the workbook's address
    QByteArray publicKey;   // the pinned key line it was verified with
    QByteArray signature;   // the .sig line
    QByteArray keyId;       // of that signature
    QString workbookSha256; // 64 lower-case hex digits
    QByteArray sigEtag;
    QByteArray sigLastModified;

    // The bank holds this version of the given source under the given key.
    bool isOf(const QString &address, const QByteArray &key) const
    {
        return !signature.isEmpty() && source == address && publicKey == key;
    }
    QJsonObject toJson() const;
    static BankSyncVersion fromJson(const QJsonObject &json);
};

struct APP_EXPORT BankSyncOutcome
{
    enum class Result { upToDate, replaced, failed };
    Result result = Result::failed;
    QString words; // for the operator: "已是最新", "已更新：共 N 道题", "签名无效，已保留当前题库", ...
    QString detail;           // the underlying reason, for the log
    qint64 questionCount = 0; // replaced: how many the new bank holds
    BankSyncVersion version;  // what the bank holds after the check
    qint64 bytesReceived = 0; // response bodies, both requests together
};

// One check of a bank source: the .sig first, conditionally; the workbook only when the
// signature changed, into an owner-only temporary file, verified against the pinned key
// before it is parsed, then imported as the new whole bank. Every failure leaves the bank
// as it was. Runs on the calling thread's event loop; the reading and storing of the
// workbook run on the bank's worker threads.
class APP_EXPORT BankSyncCheck
{
public:
    enum class Stage { downloading, verifying, importing };

    explicit BankSyncCheck(BankSyncConfig config = {});

    // Called as the check reaches each stage (a child process in the tests reports them).
    std::function<void(Stage)> onStage;

    // extraCaFile: a PEM file of certificates trusted besides the system's, or "".
    QCoro::Task<BankSyncOutcome> run(QUrl workbook, QByteArray publicKeyLine, QString extraCaFile,
                                     BankSyncVersion current);

    // PUTs a document; returns the HTTP status. Throws HttpFetch::Error when no answer came.
    QCoro::Task<int> put(QUrl address, QByteArray body, QString extraCaFile);

    // The folder workbooks are downloaded to. A check starts by deleting what an earlier
    // one left there (a program killed while downloading).
    QString downloadFolder() const;

    // "<address>.sig"
    static QUrl signatureAddress(const QUrl &workbook);

private:
    BankSyncConfig m_config;
};
