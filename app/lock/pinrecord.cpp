/*
 * Checks an entered PIN against the stored record and makes new records with libsodium. check()
 * reads the record once and picks the route: factory default and unhashed records are compared on
 * the calling thread, while a hashed one goes to matchesRecord() on a worker. write() runs the
 * other way, from hash() on a worker to the settings store, and reports failure by throwing.
 */
#include "pinrecord.h"

#include "../core/sputil.h"
#include "buildconfig.h"

#include <QByteArray>
#include <QCoro/QCoroFuture>
#include <QtConcurrent/QtConcurrentRun>
#include <sodium.h>

namespace {

// sodium_init() returns a negative value on failure and 1 when already initialised. The static
// local makes worker threads that arrive together wait for a single call.
bool ensureSodium()
{
    static const bool ready = sodium_init() >= 0;
    return ready;
}

// A UTF-8 copy of a secret that is wiped when it goes out of scope.
class SecretBytes
{
public:
    explicit SecretBytes(const QString &text)
        : m_bytes(text.toUtf8())
    {}
    // The buffer belongs to this object alone, as copying is deleted, so data() does not detach
    // and the wipe hits the bytes that were used.
    ~SecretBytes() { sodium_memzero(m_bytes.data(), size_t(m_bytes.size())); }
    SecretBytes(const SecretBytes &) = delete;
    SecretBytes &operator=(const SecretBytes &) = delete;

    const char *data() const { return m_bytes.constData(); }
    size_t size() const { return size_t(m_bytes.size()); }

private:
    QByteArray m_bytes;
};

bool equalInConstantTime(const QString &a, const QString &b)
{
    const SecretBytes x(a);
    const SecretBytes y(b);
    // sodium_memcmp() reads the same number of bytes from both sides, so the sizes must agree
    // first.
    return x.size() == y.size() && sodium_memcmp(x.data(), y.data(), x.size()) == 0;
}

} // namespace

QString PinRecord::factoryDefault()
{
    return QString::fromUtf8(buildconfig::defaultPin);
}

bool PinRecord::isSixDigits(const QString &text)
{
    if (text.size() != 6)
        return false;
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return true;
}

bool PinRecord::isHashedRecord(const QString &record)
{
    return record.startsWith(QLatin1String("$argon2id$"));
}

// Each call draws a new salt, so two records of the same PIN differ; compare through
// matchesRecord(), not as text.
QString PinRecord::hash(const QString &pin)
{
    if (!ensureSodium())
        return QString();
    const SecretBytes secret(pin);
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, secret.data(), secret.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE)
        != 0) {
        return QString(); // out of memory
    }
    return QString::fromLatin1(out);
}

bool PinRecord::matchesRecord(const QString &record, const QString &text)
{
    if (isSixDigits(record))
        return equalInConstantTime(record, text);
    // A record in neither form, an empty one included, matches no text.
    if (!isHashedRecord(record) || !ensureSodium())
        return false;
    const QByteArray encoded = record.toLatin1();
    const SecretBytes secret(text);
    return crypto_pwhash_str_verify(encoded.constData(), secret.data(), secret.size()) == 0;
}

QFuture<bool> PinRecord::check(const QString &text)
{
    const std::optional<QString> stored = SpUtil::getDevicePassword();
    if (!stored)
        return QtFuture::makeReadyFuture(equalInConstantTime(factoryDefault(), text));
    if (!isHashedRecord(*stored))
        return QtFuture::makeReadyFuture(matchesRecord(*stored, text));
    // The lambda holds its own copies, because the locals are gone before the worker finishes.
    return QtConcurrent::run([record = *stored, text] { return matchesRecord(record, text); });
}

// The PIN is taken by value so that it lives in the coroutine frame across the suspensions.
QCoro::Task<> PinRecord::write(QString pin)
{
    auto hashing = QtConcurrent::run([pin] { return hash(pin); });
    const QString record = co_await hashing;
    if (record.isEmpty())
        throw PinRecordError("the PIN could not be hashed");
    auto saving = SpUtil::saveDevicePassword(record);
    const bool saved = co_await saving;
    if (!saved)
        throw PinRecordError("the new PIN record could not be stored");
}
