#pragma once

#include "question.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <optional>

// What one station tells the publisher about the bank it follows: which signed workbook
// it holds and, per question, how often it was shown and answered rightly. Questions are
// named by a hash of their content, never by the station's row ids, and nothing about any
// visitor is in it. One JSON document:
//
//   {"format": "quizmoor-station-report", "version": 1,
//    "station": "<32 hex>", "keyId": "<16 hex>", "workbookSha256": "<64 hex>",
//    "questions": [{"hash": "<32 hex>", "shown": 12, "correct": 7}, ...]}
//
// Counts are the station's totals, not what changed since the last report: a document
// that is lost or replaced loses nothing.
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

    static inline const QString format = QStringLiteral("quizmoor-station-report");
    static constexpr int version = 1;

    // The same on every station and in every version of the program: SHA-256 over the
    // UTF-8 of type, content and options A to D (absent as empty), each ended by U+001F,
    // as 32 lower-case hex digits (the first 16 bytes).
    static QString contentHash(const Question &question);

    // The report of a bank: one entry per question that has been shown, in the bank's order;
    // copies of one question (same content hash) share one entry with their counts added.
    static StationReport of(const QList<Question> &bank, const QHash<qint64, AnswerCounts> &counts);

    QByteArray toJson() const;
    // None, with the reason in `error`, unless it is a report of this format and version
    // with well-formed ids, hashes and counts (0 <= correct <= shown).
    static std::optional<StationReport> fromJson(const QByteArray &json, QString *error = nullptr);

    bool operator==(const StationReport &) const = default;
};
