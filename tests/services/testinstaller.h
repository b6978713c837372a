#pragma once

// Windows executables and throwaway code-signing certificates made at test time: a minimal
// PE image (valid enough for Authenticode tools), a root CA, leaf certificates issued by it
// or self-signed, and osslsigncode to sign.

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace testinstaller {

// A PE32 image with one section; at least minimumSize bytes (multiples of 512, from 1024).
QByteArray minimalPe(int minimumSize = 1024);

struct Signer
{
    QString certificate; // PEM
    QString key;         // PEM
};

class Pki
{
public:
    explicit Pki(QString dir);
    // The root every leaf is issued by; returns its certificate file.
    QString makeRoot(const QString &commonName);
    // A code-signing certificate for commonName, issued by the root or self-signed.
    Signer issue(const QString &name, const QString &commonName, bool selfSigned = false);
    // Signs in into out; false with lastError() on failure.
    bool sign(const QString &in, const QString &out, const Signer &signer);
    QString lastError() const { return m_error; }

private:
    bool run(const QString &program, const QStringList &args);
    QString m_dir;
    QString m_error;
};

bool writeFile(const QString &path, const QByteArray &bytes);

} // namespace testinstaller
