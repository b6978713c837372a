#pragma once

#include "banksignature.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <optional>

// What a publisher says of one published version of a bank, signed with its key: the
// `.sig` file beside the workbook. Stations pin the key and the bank's name; the serial
// only grows from version to version, so that an older publication is recognised as one;
// the expiry makes a server that stops handing out new statements (by fault or on
// purpose) visible within days; the workbook's SHA-256 ties the statement to its bytes.
//
// The file, UTF-8, lines ended by "\n" in exactly this order:
//
//   quizmoor bank statement 2
//   key 7ab3de98a18b33f1
//   name 安全知识题库
//   serial 12
//   published 2026-12-17T21:00:00Z
//   expires 2026-12-24T21:00:00Z
//   sha256 <64 lower-case hex digits>
//   signature <base64 of the Ed25519 signature>
//
// The signature is made under BankSignature::bankStatementContext over the seven lines
// before it, exactly as written (their line ends included).
struct BankStatement
{
    QByteArray keyId; // 16 hex digits
    QString name;
    qint64 serial = 0;
    QDateTime published; // UTC, whole seconds
    QDateTime expires;   // UTC, whole seconds, after `published`
    QByteArray sha256;   // of the workbook: 64 lower-case hex digits
    QByteArray signature;

    static constexpr int formatVersion = 2;
    static constexpr qint64 maxSerial = 9007199254740991; // 2^53 - 1: exact in every JSON reader
    static constexpr qsizetype maxSize = 4096;
    static constexpr qsizetype maxNameLength = 64;

    enum class Problem {
        none,
        oldFormat,    // a bare signature line, as earlier versions of quizbank wrote
        malformed,    // not a statement
        otherKey,     // made by another key than the pinned one
        badSignature, // not what the key signed
    };

    // The lines that are signed.
    QByteArray body() const;
    // The whole file.
    QByteArray text() const;

    // A statement of these facts signed with `key`.
    static BankStatement make(const QString &name, qint64 serial, const QDateTime &published,
                              const QDateTime &expires, const QByteArray &sha256, const BankSignature::SecretKey &key);
    // The statement in `text`, or none with the reason. Nothing is verified yet.
    static std::optional<BankStatement> read(const QByteArray &text, Problem *problem = nullptr);
    // `text` read and its signature checked against `key`: none with the reason otherwise.
    static std::optional<BankStatement> readVerified(const QByteArray &text, const BankSignature::PublicKey &key,
                                                     Problem *problem = nullptr);
    bool verify(const BankSignature::PublicKey &key) const;

    bool expiredAt(const QDateTime &now) const { return now >= expires; }
    // A name a publisher may give a bank: 1 to 64 characters, no control characters, no
    // white space at either end.
    static bool isValidName(const QString &name);
    // Why a statement was refused, in words for the operator and the log.
    static QString describe(Problem problem);
    // "2026-12-17T21:00:00Z"
    static QByteArray timeText(const QDateTime &time);

    bool operator==(const BankStatement &) const = default;
};
