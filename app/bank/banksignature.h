#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// Detached Ed25519 signatures (libsodium) over a published workbook's exact bytes, so that
// stations accept a bank only from the publisher whose public key they pin.
//
// Files, each one line of text:
//   publisher.pub   "<key id> <public key, base64>"       (given to the stations)
//   publisher.key   "<key id> <secret key, base64>"       (kept by the publisher; mode 0600)
//   BOOK.xlsx.sig   "<key id> <signature, base64>"
// The key id is the first 8 bytes of the public key's BLAKE2b hash, in hex: it tells which
// key made a signature without trying each.
namespace BankSignature {

struct PublicKey
{
    QByteArray id;  // 16 hex digits
    QByteArray key; // 32 bytes
};

struct SecretKey
{
    QByteArray id;
    QByteArray key; // 64 bytes (seed and public key)
};

struct Signature
{
    QByteArray id;
    QByteArray bytes; // 64 bytes
};

struct KeyPair
{
    PublicKey publicKey;
    SecretKey secretKey;
};

KeyPair generate();
QByteArray keyIdOf(const QByteArray &publicKey);

// The one-line texts and their readers; a reader answers nothing for a line that is not
// exactly one well-formed entry (surrounding white space and one line end are allowed).
QByteArray publicKeyLine(const PublicKey &key);
QByteArray secretKeyLine(const SecretKey &key);
QByteArray signatureLine(const Signature &signature);
std::optional<PublicKey> readPublicKey(const QByteArray &line);
std::optional<SecretKey> readSecretKey(const QByteArray &line);
std::optional<Signature> readSignature(const QByteArray &line);

Signature sign(const QByteArray &message, const SecretKey &key);

enum class Verdict {
    valid,
    malformed,    // the signature line is not one
    otherKey,     // made by another key than the pinned one
    badSignature, // the bytes are not what the key signed
};
Verdict verify(const QByteArray &message, const QByteArray &signatureLine, const PublicKey &key);
// Why, in words for the operator and the log.
QString describe(Verdict verdict);

// Writes publisher.key (owner-only, never over an existing file) and publisher.pub into
// folder. Returns an error text, empty on success.
QString writeKeyPair(const QString &folder, const KeyPair &pair);

} // namespace BankSignature
