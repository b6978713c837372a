/*
 * Judges an installer's signature by running osslsigncode and openssl and reading what they print.
 * verify() moves the blocking work to a pool thread, where check() has the signature validated,
 * takes the signer's serial number from the report and then looks for the certificate with that
 * serial to learn the signer's name. The result becomes trusted only after the last step; each
 * earlier return leaves it untrusted with a reason.
 */
#include "osslverifier.h"

#include "processrunner.h"

#include <QDir>
#include <QRegularExpression>
#include <QSslCertificate>
#include <QTemporaryDir>
#include <QtConcurrent/QtConcurrentRun>
#include <QCoro/QCoroFuture>

namespace {

// The lines of the first "Signer's certificate:" block (the primary signature).
QStringList signerBlock(const QString &report)
{
    const QStringList lines = report.split(u'\n');
    QStringList block;
    bool inside = false;
    for (const QString &raw : lines) {
        const QString line = raw.trimmed();
        if (!inside) {
            // The heading only switches collecting on; it is not part of the block.
            inside = line == QLatin1String("Signer's certificate:");
            continue;
        }
        // A blank line ends the block only once something is in it. One straight after the heading
        // is stored, and field() finds no match in it.
        if (line.isEmpty() && !block.isEmpty())
            break;
        block << line;
    }
    return block;
}

QString field(const QStringList &block, const QString &name)
{
    // The label is letters only and ends at the first colon, so "Serial : 0A:1B" gives the name
    // "Serial" and the value "0A:1B".
    static const QRegularExpression re(QStringLiteral("^([A-Za-z]+)\\s*:\\s?(.*)$"));
    for (const QString &line : block) {
        const QRegularExpressionMatch m = re.match(line);
        if (m.hasMatch() && m.captured(1) == name)
            return m.captured(2).trimmed();
    }
    return {};
}

QString lastLines(const QString &text, int count)
{
    QStringList lines;
    for (const QString &line : text.split(u'\n')) {
        // Blank lines are dropped before counting, so `count` is a number of lines with text.
        if (!line.trimmed().isEmpty())
            lines << line.trimmed();
    }
    if (lines.size() > count)
        lines = lines.mid(lines.size() - count);
    return lines.join(QStringLiteral(" / "));
}

} // namespace

OsslsigncodeVerifier::OsslsigncodeVerifier(QString caFile, std::chrono::milliseconds timeout)
    : m_caFile(std::move(caFile))
    , m_timeoutMs(int(timeout.count()))
{}

// Brings the serials of the report and of Qt, which prints colon-separated hex, to one form:
// "00:0a:1b" becomes "A1B". The last digit is kept, so a zero serial stays "0", and an empty text
// stays empty, which check() takes as no signer.
QString OsslsigncodeVerifier::normalisedSerial(QString serial)
{
    serial.remove(u':');
    serial = serial.trimmed().toUpper();
    while (serial.size() > 1 && serial.startsWith(u'0'))
        serial.remove(0, 1);
    return serial;
}

QString OsslsigncodeVerifier::signerSerial(const QString &report)
{
    return normalisedSerial(field(signerBlock(report), QStringLiteral("Serial")));
}

QString OsslsigncodeVerifier::signerSubject(const QString &report)
{
    return field(signerBlock(report), QStringLiteral("Subject"));
}

QCoro::Task<SignatureCheck> OsslsigncodeVerifier::verify(QString file)
{
    // The worker reads this object's fields, so the verifier must live until the future has
    // finished; the file name is copied.
    QFuture<SignatureCheck> future = QtConcurrent::run([this, file] { return check(file); });
    co_return co_await future;
}

SignatureCheck OsslsigncodeVerifier::check(const QString &file) const
{
    SignatureCheck result;
    QtProcessRunner runner(m_timeoutMs);

    // 1. The signature: valid for this content, chained to a trusted root.
    QStringList args{QStringLiteral("verify"), QStringLiteral("-in"), file};
    // Without a CA file, osslsigncode is left to its own default roots.
    if (!m_caFile.isEmpty())
        args << QStringLiteral("-CAfile") << m_caFile;
    const ProcessResult verified = runner.run(QStringLiteral("osslsigncode"), args);
    if (!verified.started) {
        result.errorText = QStringLiteral("osslsigncode 无法运行: ") + verified.errorText;
        return result;
    }
    const QString report = verified.standardOutput + u'\n' + verified.standardError;
    // Validity rests on the exit code alone; the report's text is used only to explain a failure
    // or find the signer.
    if (verified.exitCode != 0) {
        result.errorText = QStringLiteral("签名无效: ") + lastLines(report, 3);
        return result;
    }
    const QString serial = signerSerial(report);
    // An empty serial must stop here, or it would match a certificate whose own serial came out
    // empty.
    if (serial.isEmpty()) {
        result.errorText = QStringLiteral("校验报告中没有签名者");
        return result;
    }

    // 2. The signer's certificate, read from the signature itself. The signature's
    // certificate bag is not authenticated, so exactly one certificate may carry the
    // signer's serial number.
    QTemporaryDir dir;
    // The extracted signature lies in a temporary folder that is deleted on every return from here
    // on.
    const QString pkcs7 = dir.filePath(QStringLiteral("signature.pem"));
    const ProcessResult extracted = runner.run(
        QStringLiteral("osslsigncode"),
        {QStringLiteral("extract-signature"), QStringLiteral("-pem"), QStringLiteral("-in"), file,
         QStringLiteral("-out"), pkcs7});
    if (!extracted.started || extracted.exitCode != 0) {
        // Both texts are joined because a program that did not start is explained by errorText,
        // and one that failed by its error output.
        result.errorText = QStringLiteral("无法取出签名: ") + extracted.errorText + lastLines(extracted.standardError, 2);
        return result;
    }
    const ProcessResult printed = runner.run(
        QStringLiteral("openssl"), {QStringLiteral("pkcs7"), QStringLiteral("-print_certs"), QStringLiteral("-in"), pkcs7});
    if (!printed.started || printed.exitCode != 0) {
        result.errorText = QStringLiteral("无法读取签名证书: ") + printed.errorText + lastLines(printed.standardError, 2);
        return result;
    }
    QList<QSslCertificate> matching;
    for (const QSslCertificate &cert : QSslCertificate::fromData(printed.standardOutput.toUtf8(), QSsl::Pem))
        if (normalisedSerial(QString::fromLatin1(cert.serialNumber())) == serial)
            matching << cert;
    // None and several are both refused: serial numbers are unique only within one issuer, so two
    // matches would leave the signer's name open to choice.
    if (matching.size() != 1) {
        result.errorText = QStringLiteral("签名中找不到唯一的签名者证书");
        return result;
    }
    const QStringList names = matching.first().subjectInfo(QSslCertificate::CommonName);
    // A subject may hold several common names or none; only a single one gives an unambiguous
    // signer.
    if (names.size() != 1) {
        result.errorText = QStringLiteral("签名者证书没有唯一的名称");
        return result;
    }
    result.signer = names.first();
    result.trusted = true;
    return result;
}
