/*
 * Signs workbooks by writing a statement next to each one, renews or checks such statements, and
 * prints the station key. sign and redate check the days, read the secret key, hash the workbook
 * and settle name and serial before they hand a new statement to write, so a refusal on the way
 * leaves the existing one as it was. verify works from the public key and writes no file.
 * readSecret, workbookSha and readStatement print their own reason on stderr, so their callers
 * just return an exit code.
 */
#include "publish.h"

#include "bank/bankstatement.h"
#include "bank/stationkey.h"
#include "console.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace Publish {

namespace {

enum Exit { done = 0, failed = 1, usage = 2 };

QString shown(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

QString statementPath(const QString &book)
{
    return book + QStringLiteral(".sig");
}

// A negative limit means no limit. Otherwise the size is checked before the content is loaded;
// callers get the same empty result for an oversized file as for one that cannot be opened.
std::optional<QByteArray> readWhole(const QString &path, qint64 limit = -1)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || (limit >= 0 && file.size() > limit))
        return std::nullopt;
    return file.readAll();
}

std::optional<BankSignature::SecretKey> readSecret(const QString &path)
{
    const std::optional<QByteArray> text = readWhole(path, 4096);
    const std::optional<BankSignature::SecretKey> key = text ? BankSignature::readSecretKey(*text) : std::nullopt;
    if (!key)
        printLine(stderr, QStringLiteral("无法读取发布密钥: ") + shown(path));
    return key;
}

// The last 32 bytes of the secret key serve as the public key, under the same id. This lets sign
// and redate check the existing statement with the secret key file alone.
BankSignature::PublicKey publicOf(const BankSignature::SecretKey &secret)
{
    return {secret.id, secret.key.right(32)};
}

// The hash reads from the device, so the workbook is not loaded whole. The result is lowercase
// hex, 64 characters, the form compared directly with a statement's sha256.
std::optional<QByteArray> workbookSha(const QString &book)
{
    QFile file(book);
    QCryptographicHash sha(QCryptographicHash::Sha256);
    if (!file.open(QIODevice::ReadOnly) || !sha.addData(&file)) {
        printLine(stderr, QStringLiteral("无法读取文件: ") + shown(book));
        return std::nullopt;
    }
    return sha.result().toHex();
}

// "2026-12-24 21:00（UTC 2026-12-24T13:00:00Z）"
QString timeWords(const QDateTime &time)
{
    return time.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm")) + QStringLiteral("（UTC ") +
           QString::fromLatin1(BankStatement::timeText(time)) + QStringLiteral("）");
}

int write(const QString &book, const BankStatement &statement)
{
    // The statement appears whole or not at all.
    QSaveFile out(statementPath(book));
    const QByteArray text = statement.text();
    // A short write counts as a failure too. Until commit succeeds the data sits in a temporary
    // file, so an earlier statement at this path survives a failure here.
    if (!out.open(QIODevice::WriteOnly) || out.write(text) != text.size() || !out.commit()) {
        printLine(stderr, QStringLiteral("无法写入签名: ") + shown(out.fileName()));
        return failed;
    }
    printLine(stdout, shown(out.fileName()));
    printLine(stdout, QStringLiteral("「%1」第 %2 版，有效期至 %3")
                          .arg(statement.name)
                          .arg(statement.serial)
                          .arg(timeWords(statement.expires)));
    return done;
}

// The statement beside the workbook, checked against `key`; none with the reason printed.
std::optional<BankStatement> readStatement(const QString &book, const BankSignature::PublicKey &key)
{
    const std::optional<QByteArray> text = readWhole(statementPath(book), BankStatement::maxSize);
    if (!text) {
        printLine(stderr, QStringLiteral("找不到签名文件: ") + shown(statementPath(book)));
        return std::nullopt;
    }
    BankStatement::Problem problem = BankStatement::Problem::none;
    std::optional<BankStatement> statement = BankStatement::readVerified(*text, key, &problem);
    if (!statement)
        printLine(stderr, BankStatement::describe(problem));
    return statement;
}

// Both ends are allowed: 1 and 3650 pass, 0 and 3651 print the message. Callers run it before they
// touch a file.
bool validDaysFit(qint64 days)
{
    if (days >= 1 && days <= maxValidDays)
        return true;
    printLine(stderr, QStringLiteral("有效天数须为 1 到 %1").arg(maxValidDays));
    return false;
}

} // namespace

int sign(const QString &book, const QString &keyPath, const SignOptions &options)
{
    if (!validDaysFit(options.validDays))
        return usage;
    const std::optional<BankSignature::SecretKey> key = readSecret(keyPath);
    if (!key)
        return failed;
    const std::optional<QByteArray> sha = workbookSha(book);
    if (!sha)
        return failed;

    // The statement beside the workbook, when it is one of this key: its name and serial
    // continue.
    std::optional<BankStatement> previous;
    // No readable file here is the normal first signing: previous stays empty without a message,
    // and the serial starts at 1 unless one is given.
    if (const std::optional<QByteArray> text = readWhole(statementPath(book), BankStatement::maxSize)) {
        BankStatement::Problem problem = BankStatement::Problem::none;
        previous = BankStatement::readVerified(*text, publicOf(*key), &problem);
        // A statement in the old format also restarts the count, but without this hint.
        if (!previous && problem != BankStatement::Problem::oldFormat)
            printLine(stderr, QStringLiteral("提示：原有的 %1 不是本密钥的签名声明（%2），版本号从头计")
                                  .arg(shown(statementPath(book)), BankStatement::describe(problem)));
    }
    // Without a name the previous one is reused. A name of spaces alone is not empty here, so it
    // does not fall back: it is trimmed to nothing and refused below.
    const QString name = options.name.isEmpty() && previous ? previous->name : options.name.trimmed();
    if (name.isEmpty()) {
        printLine(stderr, QStringLiteral("请用 --name 指定题库名称（各终端设置的题库名称须与之一致）"));
        return usage;
    }
    if (!BankStatement::isValidName(name)) {
        printLine(stderr, QStringLiteral("题库名称最多 %1 个字，不能含控制字符").arg(BankStatement::maxNameLength));
        return usage;
    }
    if (previous && previous->name != name)
        printLine(stderr, QStringLiteral("提示：题库名称由「%1」改为「%2」，版本号从头计").arg(previous->name, name));
    // The serial continues only under the same name. With version 4 beside the workbook, the same
    // name gives last 4 and serial 5; a new name gives last 0 and serial 1. An explicit serial
    // replaces the computed one.
    const qint64 last = previous && previous->name == name ? previous->serial : 0;
    const qint64 serial = options.serial.value_or(last + 1);
    if (serial < 1 || serial > BankStatement::maxSerial) {
        printLine(stderr, QStringLiteral("版本号须为 1 到 %1").arg(BankStatement::maxSerial));
        return usage;
    }
    // Only a hint: the statement is still written. An explicit 4 after version 4 triggers it as
    // well, since equal is not larger.
    if (serial <= last)
        printLine(stderr, QStringLiteral("提示：第 %1 版不大于上一版（第 %2 版），已接受过上一版的终端会拒绝它")
                              .arg(serial)
                              .arg(last));
    // One reading of the clock serves both times, so the validity is exactly validDays long.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    return write(book, BankStatement::make(name, serial, now, now.addDays(options.validDays), *sha, *key));
}

// Unlike sign, this needs a statement that already verifies under this key, since name and serial
// come from there and cannot be given.
int redate(const QString &book, const QString &keyPath, qint64 validDays)
{
    if (!validDaysFit(validDays))
        return usage;
    const std::optional<BankSignature::SecretKey> key = readSecret(keyPath);
    if (!key)
        return failed;
    const std::optional<BankStatement> previous = readStatement(book, publicOf(*key));
    if (!previous)
        return failed;
    const std::optional<QByteArray> sha = workbookSha(book);
    if (!sha)
        return failed;
    // Without this comparison a changed workbook would get a fresh statement as if only the dates
    // had moved.
    if (*sha != previous->sha256) {
        printLine(stderr, QStringLiteral("题库文件在签名后已改动，请用 quizbank sign 重新签名: ") + shown(book));
        return failed;
    }
    if (previous->serial >= BankStatement::maxSerial) {
        printLine(stderr, QStringLiteral("版本号已用尽"));
        return failed;
    }
    const QDateTime now = QDateTime::currentDateTimeUtc();
    return write(book,
                 BankStatement::make(previous->name, previous->serial + 1, now, now.addDays(validDays), *sha, *key));
}

int verify(const QString &book, const QString &publicPath, const QString &name)
{
    const std::optional<QByteArray> keyText = readWhole(publicPath, 4096);
    const std::optional<BankSignature::PublicKey> key =
        keyText ? BankSignature::readPublicKey(*keyText) : std::nullopt;
    if (!key) {
        printLine(stderr, QStringLiteral("无法读取公钥: ") + shown(publicPath));
        return failed;
    }
    const std::optional<BankStatement> statement = readStatement(book, *key);
    if (!statement)
        return failed;
    const std::optional<QByteArray> sha = workbookSha(book);
    if (!sha)
        return failed;
    // The fields are printed before they are judged, so they can be read even when a check below
    // fails.
    printLine(stdout, QStringLiteral("发布密钥  ") + QString::fromLatin1(statement->keyId));
    printLine(stdout, QStringLiteral("题库名称  ") + statement->name);
    printLine(stdout, QStringLiteral("版本号    %1").arg(statement->serial));
    printLine(stdout, QStringLiteral("发布时间  ") + timeWords(statement->published));
    printLine(stdout, QStringLiteral("有效期至  ") + timeWords(statement->expires));
    printLine(stdout, QStringLiteral("SHA-256   ") + QString::fromLatin1(statement->sha256));
    // Problems are collected, not returned at the first one, so a single run can report a changed
    // workbook, a wrong name and an expiry together.
    QStringList problems;
    if (*sha != statement->sha256)
        problems << QStringLiteral("题库文件与签名声明不符（文件的 SHA-256 为 %1）").arg(QString::fromLatin1(*sha));
    if (!name.isEmpty() && name != statement->name)
        problems << QStringLiteral("题库名称不是「%1」").arg(name);
    if (statement->expiredAt(QDateTime::currentDateTimeUtc()))
        problems << QStringLiteral("已过期，终端不再接受，请用 quizbank redate 重新签名");
    for (const QString &why : std::as_const(problems))
        printLine(stderr, why);
    if (!problems.isEmpty())
        return failed;
    printLine(stdout, BankStatement::describe(BankStatement::Problem::none));
    return done;
}

int stationKey(bool remake)
{
    const StationKey file;
    QString error;
    // Either call yields the whole key pair or a reason in error; only the public half is printed.
    const std::optional<BankSignature::KeyPair> pair = remake ? file.remake(&error) : file.load(&error);
    if (!pair) {
        printLine(stderr, error);
        return failed;
    }
    printLine(stdout, QString::fromLatin1(BankSignature::publicKeyLine(pair->publicKey)).trimmed());
    return done;
}

} // namespace Publish
