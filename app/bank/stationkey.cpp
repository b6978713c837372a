/*
 * Keeps one signing key pair on disk: load() parses the stored file or, when there is none,
 * generates a pair and writes it, while remake() deletes the file and goes through load() again.
 * Nothing is cached, so each call reads the disk anew.
 */
#include "stationkey.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

std::optional<BankSignature::KeyPair> fail(QString *error, const QString &why)
{
    if (error)
        *error = why;
    return std::nullopt;
}

} // namespace

QString StationKey::defaultFolder()
{
    // The same for the program and for quizbank, whatever their application names.
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/quizmoor");
}

StationKey::StationKey(QString folder)
    : m_folder(folder.isEmpty() ? defaultFolder() : std::move(folder))
{
}

QString StationKey::filePath() const
{
    return QDir(m_folder).filePath(QStringLiteral("station.key"));
}

std::optional<BankSignature::KeyPair> StationKey::load(QString *error) const
{
    const QString path = filePath();
    // exists() follows a link, so a dangling one would look like a missing file and lead on to
    // making a key.
    if (QFileInfo(path).isSymLink())
        return fail(error, QStringLiteral("终端密钥文件是链接，已拒绝: ") + path);
    QFile file(path);
    if (file.exists()) {
        if (!file.open(QIODevice::ReadOnly))
            return fail(error, QStringLiteral("无法读取终端密钥: ") + file.errorString());
        const std::optional<BankSignature::SecretKey> secret = BankSignature::readSecretKey(file.read(4096));
        if (!secret)
            return fail(error, QStringLiteral("终端密钥文件已损坏: ") + path);
        // The public half is the last 32 bytes of the secret key, so the file need not store it
        // separately.
        const QByteArray publicKey = secret->key.right(32);
        return BankSignature::KeyPair{{secret->id, publicKey}, *secret};
    }
    if (!QDir().mkpath(m_folder))
        return fail(error, QStringLiteral("无法创建文件夹: ") + m_folder);
    const BankSignature::KeyPair pair = BankSignature::generate();
    // The pair is returned only once it is stored; an unsaved one would give the station another
    // id next time.
    if (const QString failure = BankSignature::writeOwnerOnly(path, BankSignature::secretKeyLine(pair.secretKey));
        !failure.isEmpty())
        return fail(error, failure);
    return pair;
}

std::optional<BankSignature::KeyPair> StationKey::remake(QString *error) const
{
    const QString path = filePath();
    // remove() deletes a link itself, not its target.
    if ((QFileInfo::exists(path) || QFileInfo(path).isSymLink()) && !QFile::remove(path))
        return fail(error, QStringLiteral("无法删除旧的终端密钥: ") + path);
    return load(error);
}
