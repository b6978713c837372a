#pragma once

#include "banksignature.h"
#include "question.h"
#include "usagelog.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <optional>

// What one station tells the publisher about the bank it follows: which signed workbook
// it holds and, per question, how often it was shown and answered rightly. Questions are
// named by a hash of their content, never by the station's row ids, and nothing about any
// visitor is in it. One JSON document:
//
//   {"format": "quizmoor-station-report", "version": 3,
//    "station": "<16 hex>", "keyId": "<16 hex>", "workbookSha256": "<64 hex>",
//    "health": {...},
//    "questions": [{"hash": "<32 hex>", "shown": 12, "correct": 7}, ...]}
//
// The station is the key id of the station's own key (see SignedReport); reports of
// version 1, from stations before they had keys, named it by 32 random hex digits, and
// reports of version 2 had no health; both are still read. In version 3 the key id and the
// workbook's hash are empty while the station holds no published version (then it lists
// no question). Counts are the station's totals, not what changed since the last report:
// a document that is lost or replaced loses nothing.

// How a station is doing, as its report tells it (version 3). Everything in it is the
// station's own word: read leniently (a member missing or of the wrong kind is as if
// absent), never trusted for more than what it says.
//
//   "health": {"name": "3号馆东门", "program": "1.0.3",
//              "bank": {"name": "安全知识", "serial": 12, "published": "2026-12-17T21:00:00Z"},
//              "check": {"at": "...Z", "words": "已是最新", "failed": false, "failures": 0},
//              "started": "...Z", "sent": "...Z",
//              "daily": [{"day": "2026-12-17", "runs": 40, "finished": 31, "passed": 22,
//                         "scoreSum": 2310, "durationSum": 7400}, ...]}
struct StationHealth
{
    using Day = DailyUsage; // a day's totals, as the run log keeps them

    QString name;    // the station's name in the sync settings, "" when none
    QString program; // the program's version
    // The published version the bank holds; no name when none.
    QString bankName;
    qint64 bankSerial = 0;
    QDateTime bankPublished;
    // The last check of the source.
    QDateTime checkedAt;
    QString checkWords;
    bool checkFailed = false;
    qint64 failuresInRow = 0;
    QDateTime startedAt; // when the program started
    QDateTime sentAt;    // when the report was made
    QList<Day> daily;    // the days with runs, oldest first

    static constexpr int dailyDays = 35;
    static constexpr qsizetype maxTextLength = 200;

    QJsonObject toJsonObject() const;
    static StationHealth fromJsonObject(const QJsonObject &json);
    bool operator==(const StationHealth &) const = default;
};

struct StationReport
{
    struct Entry
    {
        QString hash; // contentHash() of the question
        qint64 shown = 0;
        qint64 correct = 0;

        bool operator==(const Entry &) const = default;
    };

    QString stationId;
    QString keyId;
    QString workbookSha256;
    QList<Entry> questions;
    std::optional<StationHealth> health; // version 3
    int formatVersion = version;         // as read

    static inline const QString format = QStringLiteral("quizmoor-station-report");
    static constexpr int version = 3;
    // Every count of a report is at most this: far above what any station counts, and
    // low enough that the sums of a whole fleet's reports stay exact.
    static constexpr qint64 maxCount = 1'000'000'000'000;

    // The same on every station and in every version of the program: SHA-256 over the
    // UTF-8 of type, content and options A to D (absent as empty), each ended by U+001F,
    // as 32 lower-case hex digits (the first 16 bytes).
    static QString contentHash(const Question &question);

    // The report of a bank: one entry per question that has been shown, in the bank's order;
    // copies of one question (same content hash) share one entry with their counts added.
    static StationReport of(const QList<Question> &bank, const QHash<qint64, AnswerCounts> &counts);

    QByteArray toJson() const;
    // None, with the reason in `error`, unless it is a report of this format (version 1
    // to 3) with well-formed ids, hashes and counts (0 <= correct <= shown <= maxCount),
    // each question's hash at most once.
    static std::optional<StationReport> fromJson(QByteArrayView json, QString *error = nullptr);

    bool operator==(const StationReport &) const = default;
};

// A report as a station sends it: the report's JSON, signed with the station's own key,
// in one JSON document that keeps the report's exact bytes as its last member:
//
//   {"format":"quizmoor-signed-report","version":2,"station":"<16 hex>",
//    "key":"<public key, base64>","signature":"<base64>","report":{...}}
//
// The station id is the key's id (BankSignature::keyIdOf), so a report under a station's
// name can only be made with that station's key. The signature is made under
// BankSignature::stationReportContext over the BLAKE2b-512 digest of the bytes of
// "report"'s value. Written and read
// only in exactly this form (no spaces, this member order): a copy that was reformatted
// no longer verifies.
struct SignedReport
{
    static inline const QByteArray format = QByteArrayLiteral("quizmoor-signed-report");

    QString stationId;
    BankSignature::PublicKey key;
    QByteArray report; // the report's JSON

    static QByteArray seal(const QByteArray &reportJson, const BankSignature::KeyPair &key);
    // The report of a signed document whose signature is its key's own, or none with the
    // reason. `isSigned` tells a document that is not a signed report at all (a plain
    // report, as older stations sent) from a signed one that is broken.
    static std::optional<SignedReport> open(const QByteArray &document, bool *isSigned, QString *error = nullptr);
};
