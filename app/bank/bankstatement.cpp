/*
 * Builds, parses and checks the signed text that describes a published bank: eight lines, of which
 * the last holds the signature over the seven before it. Signing and verifying both work on
 * body(), which is rebuilt from the fields, so equal values must always give equal bytes. read()
 * establishes only that the text is well formed; readVerified() goes on to compare the key id and
 * check the signature. A change to a line has to be made in body() and read() together.
 */
#include "bankstatement.h"

#include <QList>

namespace {

// Also the first of the signed lines: signatures made over a different first line no longer
// verify.
const QByteArray kFirstLine = QByteArrayLiteral("quizmoor bank statement 2");

bool isLowerHex(QByteArrayView text, qsizetype length)
{
    if (text.size() != length)
        return false;
    for (const char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    return true;
}

// Accepts only the spelling QByteArray::number gives, so "007" and "+7" are refused. "0" falls to
// the leading-zero rule, which makes 1 the smallest serial. Sixteen digits stay far below the
// qint64 limit, so the sum cannot overflow before it is compared with maxSerial.
std::optional<qint64> readSerial(QByteArrayView text)
{
    if (text.isEmpty() || text.size() > 16 || text.front() == '0')
        return std::nullopt;
    qint64 value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    if (value > BankStatement::maxSerial)
        return std::nullopt;
    return value;
}

// Exactly "yyyy-MM-ddTHH:mm:ssZ".
std::optional<QDateTime> readTime(QByteArrayView text)
{
    // A "d" stands for a digit and any other character for itself. sizeof counts the closing zero
    // byte, hence the minus one: 20 characters.
    static constexpr char shape[] = "dddd-dd-ddTdd:dd:ddZ";
    if (text.size() != qsizetype(sizeof shape - 1))
        return std::nullopt;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const bool digit = text[i] >= '0' && text[i] <= '9';
        if (shape[i] == 'd' ? !digit : text[i] != shape[i])
            return std::nullopt;
    }
    // Needs no error handling, because the loop above has proved that the positions read hold
    // digits.
    const auto number = [&text](qsizetype from, qsizetype length) {
        int value = 0;
        for (qsizetype i = from; i < from + length; ++i)
            value = value * 10 + (text[i] - '0');
        return value;
    };
    const QDate date(number(0, 4), number(5, 2), number(8, 2));
    const QTime time(number(11, 2), number(14, 2), number(17, 2));
    // The shape lets impossible values through: "2023-02-30T10:00:00Z" matches it and is refused
    // here by its date.
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    return QDateTime(date, time, Qt::UTC);
}

} // namespace

// The conversion to UTC must come first, since the Z is quoted and would be written for any time
// zone. Fractions of a second are dropped.
QByteArray BankStatement::timeText(const QDateTime &time)
{
    return time.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss'Z'")).toLatin1();
}

bool BankStatement::isValidName(const QString &name)
{
    if (name.isEmpty() || name.size() > maxNameLength || name.trimmed() != name)
        return false;
    // A line break in a name would start a new line in the body, and the control category covers
    // it. The loop sees UTF-16 units, so a character outside the basic plane, such as most emoji,
    // arrives as surrogates and is refused.
    for (const QChar c : name) {
        if (c.category() == QChar::Other_Control || c.category() == QChar::Other_Format ||
            c.category() == QChar::Separator_Line || c.category() == QChar::Separator_Paragraph ||
            c.isSurrogate())
            return false;
    }
    return true;
}

// The order and the prefixes must match the fields table in read(). The last line end belongs to
// the signed bytes too.
QByteArray BankStatement::body() const
{
    QByteArray lines;
    lines += kFirstLine + '\n';
    lines += "key " + keyId + '\n';
    lines += "name " + name.toUtf8() + '\n';
    lines += "serial " + QByteArray::number(serial) + '\n';
    lines += "published " + timeText(published) + '\n';
    lines += "expires " + timeText(expires) + '\n';
    lines += "sha256 " + sha256 + '\n';
    return lines;
}

QByteArray BankStatement::text() const
{
    return body() + "signature " + signature.toBase64() + '\n';
}

// The values are not checked here. read() will refuse the resulting text if isValidName turns the
// name down, the serial is below 1 or above maxSerial, or the expiry in whole seconds is not later
// than the publication.
BankStatement BankStatement::make(const QString &name, qint64 serial, const QDateTime &published,
                                  const QDateTime &expires, const QByteArray &sha256,
                                  const BankSignature::SecretKey &key)
{
    BankStatement statement;
    statement.keyId = key.id;
    statement.name = name;
    statement.serial = serial;
    // Whole seconds, as the file holds them: what is signed is what is read back.
    statement.published = QDateTime::fromSecsSinceEpoch(published.toSecsSinceEpoch(), Qt::UTC);
    statement.expires = QDateTime::fromSecsSinceEpoch(expires.toSecsSinceEpoch(), Qt::UTC);
    statement.sha256 = sha256;
    // Must stay the last assignment: body() reads the fields set above, and a later change to one
    // would no longer fit the signature.
    statement.signature = BankSignature::sign(BankSignature::bankStatementContext, statement.body(), key).bytes;
    return statement;
}

std::optional<BankStatement> BankStatement::read(const QByteArray &text, Problem *problem)
{
    const auto refuse = [problem](Problem why) -> std::optional<BankStatement> {
        if (problem)
            *problem = why;
        return std::nullopt;
    };
    if (problem)
        *problem = Problem::none;
    // Checked first, so the splitting and decoding below work on a bounded text.
    if (text.size() > maxSize)
        return refuse(Problem::malformed);
    // A text that is just one signature line is reported as the old format, so the operator is
    // told to sign again rather than that the file is unreadable.
    if (!text.startsWith(kFirstLine + '\n'))
        return refuse(BankSignature::readSignature(text) ? Problem::oldFormat : Problem::malformed);
    if (!text.endsWith('\n') || text.contains('\r') || text.contains('\0'))
        return refuse(Problem::malformed);
    // Eight lines that each end in a line feed split into nine parts, the ninth empty. The check
    // above guarantees that the part removed is that empty one.
    QList<QByteArray> lines = text.split('\n');
    lines.removeLast(); // after the last line end
    static const char *const fields[] = {"key ", "name ", "serial ", "published ", "expires ", "sha256 ", "signature "};
    if (lines.size() != 8)
        return refuse(Problem::malformed);
    QByteArray values[7];
    for (int i = 0; i < 7; ++i) {
        if (!lines[i + 1].startsWith(fields[i]))
            return refuse(Problem::malformed);
        values[i] = lines[i + 1].mid(qsizetype(qstrlen(fields[i])));
    }
    BankStatement statement;
    statement.keyId = values[0];
    statement.name = QString::fromUtf8(values[1]);
    const std::optional<qint64> serial = readSerial(values[2]);
    const std::optional<QDateTime> published = readTime(values[3]);
    const std::optional<QDateTime> expires = readTime(values[4]);
    statement.sha256 = values[5];
    const auto signature = QByteArray::fromBase64Encoding(values[6], QByteArray::AbortOnBase64DecodingErrors);
    // Bytes that are not valid UTF-8 decode to replacement characters, so encoding the name again
    // gives different bytes and exposes them. The optionals are tested before the two times are
    // compared, as that comparison reads their values.
    if (!isLowerHex(statement.keyId, 16) || !isValidName(statement.name) || statement.name.toUtf8() != values[1] ||
        !serial || !published || !expires || *expires <= *published || !isLowerHex(statement.sha256, 64) ||
        !signature || signature.decoded.size() != 64)
        return refuse(Problem::malformed);
    statement.serial = *serial;
    statement.published = *published;
    statement.expires = *expires;
    statement.signature = signature.decoded;
    // What is signed is rebuilt from the values: it must be the file's own bytes.
    if (statement.text() != text)
        return refuse(Problem::malformed);
    return statement;
}

// The id is compared here because BankSignature::verify does not look at it.
bool BankStatement::verify(const BankSignature::PublicKey &key) const
{
    return keyId == key.id && BankSignature::verify(BankSignature::bankStatementContext, body(), signature, key);
}

std::optional<BankStatement> BankStatement::readVerified(const QByteArray &text, const BankSignature::PublicKey &key,
                                                         Problem *problem)
{
    std::optional<BankStatement> statement = read(text, problem);
    if (!statement)
        return std::nullopt;
    // The id is tested apart from verify(), which answers false for both causes, so that another
    // publisher's key is reported as otherKey. With equal ids, a failure means badSignature.
    if (statement->keyId != key.id || !statement->verify(key)) {
        if (problem)
            *problem = statement->keyId != key.id ? Problem::otherKey : Problem::badSignature;
        return std::nullopt;
    }
    return statement;
}

QString BankStatement::describe(Problem problem)
{
    switch (problem) {
    case Problem::none:
        // True only of a result from readVerified(): read() also leaves none on success, without
        // having checked the signature.
        return QStringLiteral("签名有效");
    case Problem::oldFormat:
        return QStringLiteral("签名文件为旧格式，请用新版 quizbank 重新签名");
    case Problem::malformed:
        return QStringLiteral("签名文件无法识别");
    case Problem::otherKey:
        return QStringLiteral("签名来自其他发布密钥");
    case Problem::badSignature:
        return QStringLiteral("签名无效");
    }
    return QString();
}
