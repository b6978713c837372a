#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// Ed25519 keys and detached signatures (libsodium): the publisher signs the statements
// of the banks it publishes (BankStatement), each station signs its reports.
//
// Files, each one line of text:
//   publisher.pub   "<key id> <public key, base64>"       (given to the stations)
//   publisher.key   "<key id> <secret key, base64>"       (kept by the publisher; mode 0600)
//   station.key     the same form, a station's own key   (kept by the station; mode 0600)
// The key id is the first 8 bytes of the public key's BLAKE2b hash, in hex: it tells which
// key made a signature without trying each.
//
// Every signature is made over a context name and the message ("quizmoor:<context>", a
// zero byte, the message's bytes): a signature made for one kind of document never
// verifies as another kind.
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

// The contexts in use.
inline constexpr const char *bankStatementContext = "bank-statement-v2";
inline constexpr const char *stationReportContext = "station-report-v2";

Signature sign(const char *context, QByteArrayView message, const SecretKey &key);
// The signature is `key`'s over this context and message (its id is not looked at).
bool verify(const char *context, QByteArrayView message, const QByteArray &signature, const PublicKey &key);

// BLAKE2b-512 of `message`: what large documents are signed by (a report of ten thousand
// questions is hashed at several times the speed Ed25519's own SHA-512 pass would take).
QByteArray digest(QByteArrayView message);

// Writes publisher.key (owner-only, never over an existing file) and publisher.pub into
// folder. Returns an error text, empty on success.
QString writeKeyPair(const QString &folder, const KeyPair &pair);
// Writes `bytes` into a new file at `path`, readable and writable by its owner only from
// the start; never over an existing file or link. Returns an error text, empty on success.
QString writeOwnerOnly(const QString &path, const QByteArray &bytes);

} // namespace BankSignature
