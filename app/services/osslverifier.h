#pragma once

#include "installerseams.h"

#include <chrono>

// Checks an installer's Authenticode signature with osslsigncode (and reads the signing
// certificate with openssl): the signature must be valid for the file's content and chain
// to a trusted root. The roots are the system's, or the given CA file.
class APP_EXPORT OsslsigncodeVerifier : public InstallerVerifier
{
public:
    explicit OsslsigncodeVerifier(QString caFile = QString(), std::chrono::milliseconds timeout = std::chrono::seconds(60));

    QCoro::Task<SignatureCheck> verify(QString file) override;

    // The primary signer's serial number (hex, no leading zeros, upper case) and subject
    // from osslsigncode's verify report; empty when the report has none.
    static QString signerSerial(const QString &report);
    static QString signerSubject(const QString &report);
    static QString normalisedSerial(QString serial);

private:
    SignatureCheck check(const QString &file) const;

    QString m_caFile;
    int m_timeoutMs;
};
