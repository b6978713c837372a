#pragma once

#include "banksignature.h"

#include <QString>
#include <optional>

// This station's own Ed25519 key, with which it signs its reports: one line in
// "station.key" (the form of publisher.key), readable by this user only, made on first use.
// The station's id in its reports is the key's id. Stations cloned from one disk image
// share the key until one of them makes a new one (remake).
class StationKey
{
public:
    // `folder`: where the key file lives; defaultFolder() when empty.
    explicit StationKey(QString folder = QString());
    // This user's data folder for quizmoor: ~/.local/share/quizmoor on Linux.
    static QString defaultFolder();

    QString filePath() const;
    // The key pair, read or made now; none when the file cannot be read or written (the
    // reason in `error`). A file that is not a key is left as it is and refused.
    std::optional<BankSignature::KeyPair> load(QString *error = nullptr) const;
    // Replaces the key by a new one; the old one is gone. Returns the new pair.
    std::optional<BankSignature::KeyPair> remake(QString *error = nullptr) const;

private:
    QString m_folder;
};
