#pragma once

#include <QString>
#include <optional>

// The publisher's commands: signing a workbook's statement (BankStatement) beside it, re-
// dating it, checking it; and this machine's station key.
namespace Publish {

struct SignOptions
{
    QString name;                  // empty: the name of the statement beside the workbook
    std::optional<qint64> serial;  // none: one above the statement beside the workbook (or 1)
    qint64 validDays = 7;
};

constexpr qint64 maxValidDays = 3650;

// Each returns quizbank's exit code: 0 done, 1 failed (the reason on stderr), 2 wrong usage.
int sign(const QString &book, const QString &keyPath, const SignOptions &options);
// A new statement for the workbook the statement beside it names: the same name and hash,
// the next serial, a new publication time and expiry. Refused when the workbook changed
// since it was signed.
int redate(const QString &book, const QString &keyPath, qint64 validDays);
// Prints what the statement says; 0 only when it is the key's, names the workbook's exact
// bytes (and `name`, when given) and has not expired.
int verify(const QString &book, const QString &publicPath, const QString &name);
// Prints this user's station key line (made when there is none), or a new one.
int stationKey(bool remake);

} // namespace Publish
