#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

typedef struct zip zip_t;

// Read-only access to the parts of a zip package, with limits on what a part may
// expand to: a small archive cannot make the reader inflate gigabytes.
class ZipReader
{
public:
    // The most any part may expand to, and how far beyond its compressed size.
    static constexpr qint64 maxPartSize = qint64(1) << 30;
    static constexpr qint64 ratioFloor = qint64(64) << 20; // ratios only count above this
    static constexpr qint64 maxRatio = 250;

    // Both throw XlsxError when the data is not a readable zip archive.
    static ZipReader openFile(const QString &path);
    static ZipReader openData(const QByteArray &data);
    ~ZipReader();
    ZipReader(ZipReader &&other) noexcept;
    ZipReader &operator=(ZipReader &&) = delete;

    // Part names compare without case, as in the package format.
    bool contains(const QString &name) const;
    // A whole (small) part; XlsxError when missing, broken or larger than `maxBytes`.
    QByteArray read(const QString &name, qint64 maxBytes) const;
    // Hands the part to `consume` in chunks as it inflates; XlsxError when missing,
    // broken (CRC, truncated) or past the limits.
    void stream(const QString &name, const std::function<void(const QByteArray &chunk)> &consume) const;

private:
    ZipReader(zip_t *zip, QByteArray data);
    qint64 locate(const QString &name) const;

    zip_t *m_zip = nullptr;
    QByteArray m_data; // keeps the buffer of openData alive
};
