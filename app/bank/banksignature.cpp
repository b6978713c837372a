/*
 * Creates Ed25519 keys, signs and verifies with them, and moves keys and signatures to and from
 * one-line texts and key files. The writers share line() and the readers share readLine(), so the
 * two must agree on the format. sign() and verify() frame their message through the same helper,
 * since both must see identical bytes. Functions that call into libsodium run ready() first, so
 * callers need no set-up step.
 */
#include "banksignature.h"

#include <QDir>
#include <QFile>
#include <QFileDevice>
#include <QFileInfo>
#include <QList>
#include <sodium.h>

namespace BankSignature {

namespace {

// The static is initialised once, even when several threads arrive together. sodium_init gives 0
// the first time and 1 when the library was already set up, so both count as ready.
bool ready()
{
    static const bool initialised = sodium_init() >= 0;
    return initialised;
}

// "<id> <base64>" with id 16 lowercase hex digits and the payload exactly `size` bytes.
std::optional<std::pair<QByteArray, QByteArray>> readLine(const QByteArray &line, qsizetype size)
{
    // Trimming takes off the outer line end; a line break still left inside means more than one
    // line, which is refused.
    const QByteArray trimmed = line.trimmed();
    if (trimmed.contains('\n') || trimmed.contains('\r'))
        return std::nullopt;
    // Splits at each single space: two spaces between the fields make three parts and the line is
    // refused.
    const QList<QByteArray> parts = trimmed.split(' ');
    if (parts.size() != 2 || parts[0].size() != 16)
        return std::nullopt;
    // Upper-case digits are refused because keyIdOf writes lower case and ids are compared byte
    // for byte.
    for (const char c : parts[0]) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return std::nullopt;
    }
    // Without the abort option Qt would skip characters outside the base64 alphabet and accept a
    // damaged line.
    const auto decoded = QByteArray::fromBase64Encoding(parts[1], QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.size() != size)
        return std::nullopt;
    return std::make_pair(parts[0], decoded.decoded);
}

QByteArray line(const QByteArray &id, const QByteArray &payload)
{
    return id + ' ' + payload.toBase64() + '\n';
}

} // namespace

// Asks for a hash of 8 bytes, which toHex makes the 16 digits readLine expects. BLAKE2b mixes the
// output length into its result, so cutting a longer digest down to 8 bytes would give another id.
QByteArray keyIdOf(const QByteArray &publicKey)
{
    unsigned char hash[8];
    ready();
    crypto_generichash(hash, sizeof hash, reinterpret_cast<const unsigned char *>(publicKey.constData()),
                       size_t(publicKey.size()), nullptr, 0);
    return QByteArray(reinterpret_cast<const char *>(hash), sizeof hash).toHex();
}

KeyPair generate()
{
    ready();
    QByteArray pk(crypto_sign_PUBLICKEYBYTES, Qt::Uninitialized);
    QByteArray sk(crypto_sign_SECRETKEYBYTES, Qt::Uninitialized);
    crypto_sign_keypair(reinterpret_cast<unsigned char *>(pk.data()), reinterpret_cast<unsigned char *>(sk.data()));
    // Both halves carry the id of the public key; a signature takes it from the secret half and so
    // points to the public one.
    const QByteArray id = keyIdOf(pk);
    return {{id, pk}, {id, sk}};
}

QByteArray publicKeyLine(const PublicKey &key)
{
    return line(key.id, key.key);
}

QByteArray secretKeyLine(const SecretKey &key)
{
    return line(key.id, key.key);
}

QByteArray signatureLine(const Signature &signature)
{
    return line(signature.id, signature.bytes);
}

// The id is computed again from the decoded key, so a line whose id belongs to another key is
// refused.
std::optional<PublicKey> readPublicKey(const QByteArray &text)
{
    const auto parts = readLine(text, crypto_sign_PUBLICKEYBYTES);
    if (!parts || keyIdOf(parts->second) != parts->first)
        return std::nullopt;
    return PublicKey{parts->first, parts->second};
}

std::optional<SecretKey> readSecretKey(const QByteArray &text)
{
    const auto parts = readLine(text, crypto_sign_SECRETKEYBYTES);
    if (!parts)
        return std::nullopt;
    // The secret key ends with its public key: the id must be that key's.
    if (keyIdOf(parts->second.right(crypto_sign_PUBLICKEYBYTES)) != parts->first)
        return std::nullopt;
    return SecretKey{parts->first, parts->second};
}

// Only the form is checked: a signature does not contain its public key, so its id cannot be
// compared with anything here.
std::optional<Signature> readSignature(const QByteArray &text)
{
    const auto parts = readLine(text, crypto_sign_BYTES);
    if (!parts)
        return std::nullopt;
    return Signature{parts->first, parts->second};
}

namespace {

// The zero byte marks where the context ends. Without it, context "a" with message "bc" and
// context "ab" with message "c" would frame to the same bytes.
QByteArray contextMessage(const char *context, QByteArrayView message)
{
    QByteArray framed = QByteArrayLiteral("quizmoor:") + context;
    framed.append('\0');
    framed.append(message);
    return framed;
}

} // namespace

// The key must hold the 64 bytes libsodium reads, as those from generate() and readSecretKey() do.
// The null argument is the optional length output, not needed because a detached signature has a
// fixed size.
Signature sign(const char *context, QByteArrayView message, const SecretKey &key)
{
    ready();
    const QByteArray framed = contextMessage(context, message);
    QByteArray sig(crypto_sign_BYTES, Qt::Uninitialized);
    crypto_sign_detached(reinterpret_cast<unsigned char *>(sig.data()), nullptr,
                         reinterpret_cast<const unsigned char *>(framed.constData()), size_t(framed.size()),
                         reinterpret_cast<const unsigned char *>(key.key.constData()));
    return {key.id, sig};
}

bool verify(const char *context, QByteArrayView message, const QByteArray &signature, const PublicKey &key)
{
    ready();
    // libsodium takes the signature and the key as bare pointers, so a shorter array would be read
    // past its end.
    if (signature.size() != crypto_sign_BYTES || key.key.size() != crypto_sign_PUBLICKEYBYTES)
        return false;
    const QByteArray framed = contextMessage(context, message);
    return crypto_sign_verify_detached(reinterpret_cast<const unsigned char *>(signature.constData()),
                                       reinterpret_cast<const unsigned char *>(framed.constData()),
                                       size_t(framed.size()),
                                       reinterpret_cast<const unsigned char *>(key.key.constData())) == 0;
}

QByteArray digest(QByteArrayView message)
{
    ready();
    QByteArray hash(crypto_generichash_BYTES_MAX, Qt::Uninitialized);
    crypto_generichash(reinterpret_cast<unsigned char *>(hash.data()), size_t(hash.size()),
                       reinterpret_cast<const unsigned char *>(message.data()), size_t(message.size()), nullptr, 0);
    return hash;
}

QString writeOwnerOnly(const QString &path, const QByteArray &bytes)
{
    // exists() follows links and answers false for one whose target is gone; isSymLink() catches
    // that case.
    if (QFileInfo::exists(path) || QFileInfo(path).isSymLink())
        return QStringLiteral("文件已存在，不会覆盖: ") + path;
    // Created owner-only from the start: the secret is never readable by others, not
    // even for a moment. NewOnly refuses a file that appeared meanwhile.
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return QStringLiteral("无法写入 ") + path + QStringLiteral(": ") + file.errorString();
    // write() may only fill a buffer, so flush() is what brings a full disk to light here. The
    // partial file is removed, as it would make the next attempt fail as already existing.
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        file.close();
        file.remove();
        return QStringLiteral("无法写入 ") + path;
    }
    return QString();
}

QString writeKeyPair(const QString &folder, const KeyPair &pair)
{
    const QDir dir(folder);
    if (!dir.exists() && !QDir().mkpath(folder))
        return QStringLiteral("无法创建文件夹: ") + folder;
    const QString secretPath = dir.filePath(QStringLiteral("publisher.key"));
    const QString publicPath = dir.filePath(QStringLiteral("publisher.pub"));
    // Both names are checked before anything is written, so an old publisher.pub stops the call
    // before a new secret key exists.
    for (const QString &path : {secretPath, publicPath}) {
        if (QFileInfo::exists(path) || QFileInfo(path).isSymLink())
            return QStringLiteral("文件已存在，不会覆盖: ") + path;
    }
    if (const QString failure = writeOwnerOnly(secretPath, secretKeyLine(pair.secretKey)); !failure.isEmpty())
        return failure;
    QFile pub(publicPath);
    const QByteArray publicText = publicKeyLine(pair.publicKey);
    if (!pub.open(QIODevice::WriteOnly | QIODevice::NewOnly) || pub.write(publicText) != publicText.size()) {
        pub.remove();
        // The secret was written first; removing it keeps a retry from being refused because
        // publisher.key exists.
        QFile::remove(secretPath);
        return QStringLiteral("无法写入 ") + publicPath;
    }
    return QString();
}

} // namespace BankSignature
