/*
 * Opens a zip archive read-only through libzip, from a file or from memory, and hands the inflated
 * bytes of a named part to a callback chunk by chunk. Each reading finds the part, derives a size
 * limit from the directory, then inflates with ISA-L where it is built in and the entry suits it,
 * or else with libzip, counting the output against that limit. Reading into one array is built on
 * the same streaming. The reader owns the archive handle together with the bytes it may point
 * into, and failures surface as XlsxError.
 */
#include "zipreader.h"

#include "xlsxerror.h"

#include <QFile>
#include <memory>
#include <zip.h>
#ifdef QUIZMOOR_HAVE_ISAL
#include <isa-l/igzip_lib.h>
#endif

namespace {

constexpr qint64 chunkSize = 256 * 1024;

// The text belongs to `error`, so it is copied into a QString before zip_error_fini releases it.
QString zipErrorText(int code)
{
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    const QString text = QString::fromUtf8(zip_error_strerror(&error));
    zip_error_fini(&error);
    return text;
}

// An open part, closed however the reading ends.
struct OpenPart
{
    zip_file_t *file;
    ~OpenPart()
    {
        if (file)
            zip_fclose(file);
    }
};

[[noreturn]] void broken(const QString &name, const QString &why)
{
    throw XlsxError(QStringLiteral("部件已损坏 ") + name + QStringLiteral(": ") + why);
}

#ifdef QUIZMOOR_HAVE_ISAL
// A deflated part inflated here from its raw bytes rather than by libzip, a few times
// faster, with the checks libzip makes: a broken or truncated stream, the CRC and the
// size in the directory. Data after the end of the stream is ignored, as libzip does.
void inflatePart(zip_t *zip, zip_uint64_t index, const QString &name, const zip_stat_t &stat, qint64 limit,
                 const std::function<void(const QByteArray &)> &consume)
{
    constexpr qint64 inputSize = 64 * 1024;
    // Compressed mode yields the stored bytes as they are, so libzip does not verify the inflated
    // data; that is why the CRC and size are compared at the end.
    OpenPart part{zip_fopen_index(zip, index, ZIP_FL_COMPRESSED)};
    if (!part.file)
        throw XlsxError(QStringLiteral("无法打开部件 ") + name + QStringLiteral(": ") +
                        QString::fromUtf8(zip_strerror(zip)));
    const auto state = std::make_unique<inflate_state>();
    isal_inflate_init(state.get());
    state->crc_flag = ISAL_GZIP_NO_HDR; // raw deflate, CRC-32 of the output
    QByteArray input(inputSize, Qt::Uninitialized);
    QByteArray buffer(chunkSize, Qt::Uninitialized);
    state->next_out = reinterpret_cast<uint8_t *>(buffer.data());
    state->avail_out = uint32_t(chunkSize);
    bool inputEnded = false;
    qint64 total = 0;
    while (state->block_state != ISAL_BLOCK_FINISH) {
        // Refilled only once the decoder has used up all its input, as the read overwrites the
        // same buffer. At the end of the part `n` is 0, and later rounds only drain output the
        // decoder still holds.
        if (state->avail_in == 0 && !inputEnded) {
            const zip_int64_t n = zip_fread(part.file, input.data(), zip_uint64_t(inputSize));
            if (n < 0)
                broken(name, QString::fromUtf8(zip_file_strerror(part.file)));
            inputEnded = n == 0;
            state->next_in = reinterpret_cast<uint8_t *>(input.data());
            state->avail_in = uint32_t(n);
        }
        if (isal_inflate(state.get()) < 0)
            broken(name, zipErrorText(ZIP_ER_COMPRESSED_DATA));
        const qint64 produced = chunkSize - state->avail_out;
        // Output is passed on when the buffer is full or the stream has ended: a part of 600 KiB
        // arrives as 256, 256 and 88 KiB. An empty part calls `consume` not at all.
        if (state->avail_out == 0 || (produced > 0 && state->block_state == ISAL_BLOCK_FINISH)) {
            total += produced;
            // Checked before `consume`, so the callback never gets bytes beyond the limit.
            if (total > limit)
                throw XlsxError(QStringLiteral("部件解压后过大 ") + name);
            consume(produced == chunkSize ? buffer : QByteArray(buffer.constData(), produced));
            // The pointer must be taken anew: if the callback kept the chunk, data() detaches from
            // the shared bytes and the buffer moves. Reusing the old pointer would overwrite what
            // the callback holds.
            state->next_out = reinterpret_cast<uint8_t *>(buffer.data());
            state->avail_out = uint32_t(chunkSize);
        } else if (inputEnded && state->avail_in == 0 && state->block_state != ISAL_BLOCK_FINISH) {
            broken(name, zipErrorText(ZIP_ER_COMPRESSED_DATA)); // the stream stops short
        }
    }
    // The CRC is known only at the end, when the callback has already had every chunk. What it
    // built from them must be dropped if this throws.
    if (state->crc != stat.crc)
        broken(name, zipErrorText(ZIP_ER_CRC));
    if (quint64(total) != stat.size)
        broken(name, zipErrorText(ZIP_ER_INCONS));
}
#endif

} // namespace

ZipReader::ZipReader(zip_t *zip, QByteArray data)
    : m_zip(zip)
    , m_data(std::move(data))
{
}

// The source is left with a null handle, so its destructor does not discard the archive a second
// time. Moving the QByteArray keeps its bytes at the same address, which libzip may still be
// reading from.
ZipReader::ZipReader(ZipReader &&other) noexcept
    : m_zip(std::exchange(other.m_zip, nullptr))
    , m_data(std::move(other.m_data))
{
}

// Discarding closes the archive without writing anything. It happens before `m_data` is destroyed,
// so the handle never outlives its bytes.
ZipReader::~ZipReader()
{
    if (m_zip)
        zip_discard(m_zip);
}

ZipReader ZipReader::openFile(const QString &path)
{
    int code = 0;
#ifdef Q_OS_WIN
    const QByteArray name = path.toUtf8(); // libzip takes UTF-8 file names on Windows
#else
    const QByteArray name = QFile::encodeName(path);
#endif
    zip_t *zip = zip_open(name.constData(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    if (!zip)
        throw XlsxError(QStringLiteral("不是可读的 zip 文件: ") + zipErrorText(code));
    return ZipReader(zip, QByteArray());
}

ZipReader ZipReader::openData(const QByteArray &data)
{
    zip_error_t error;
    zip_error_init(&error);
    // The 0 tells libzip not to free the buffer; it does not copy it either. The bytes must stay
    // in place while the archive is open, which is why `data` goes into the reader below.
    zip_source_t *source = zip_source_buffer_create(data.constData(), zip_uint64_t(data.size()), 0, &error);
    zip_t *zip = source ? zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error) : nullptr;
    if (!zip) {
        const QString text = QString::fromUtf8(zip_error_strerror(&error));
        zip_error_fini(&error);
        // A successful open takes over the source; after a failed one it is still ours to free.
        if (source)
            zip_source_free(source);
        throw XlsxError(QStringLiteral("不是可读的 zip 文件: ") + text);
    }
    zip_error_fini(&error);
    return ZipReader(zip, data);
}

// Ignores case, as part names may be written differently in the archive and in what refers to
// them. Negative when there is no such entry.
qint64 ZipReader::locate(const QString &name) const
{
    return zip_name_locate(m_zip, name.toUtf8().constData(), ZIP_FL_NOCASE);
}

bool ZipReader::contains(const QString &name) const
{
    return locate(name) >= 0;
}

// May throw after some chunks were consumed, so a caller must not treat them as a complete part
// until this returns. An exception from `consume` passes through and still closes the part.
void ZipReader::stream(const QString &name, const std::function<void(const QByteArray &)> &consume) const
{
    const qint64 index = locate(name);
    if (index < 0)
        throw XlsxError(QStringLiteral("缺少部件 ") + name);
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(m_zip, zip_uint64_t(index), 0, &stat) != 0)
        throw XlsxError(QStringLiteral("无法读取部件 ") + name);

    // The sizes in the directory may lie; they only reject early. The real guard
    // counts the bytes as they inflate.
    qint64 limit = maxPartSize;
    // The allowance grows with the packed size, but is at least `ratioFloor`, so that small parts
    // that pack very well still pass, and at most `maxPartSize`.
    if (stat.valid & ZIP_STAT_COMP_SIZE)
        limit = std::min(limit, std::max(ratioFloor, qint64(stat.comp_size) * maxRatio));
    if ((stat.valid & ZIP_STAT_SIZE) && qint64(stat.size) > limit)
        throw XlsxError(QStringLiteral("部件过大 ") + name);

#ifdef QUIZMOOR_HAVE_ISAL
    constexpr zip_uint64_t known = ZIP_STAT_COMP_METHOD | ZIP_STAT_ENCRYPTION_METHOD | ZIP_STAT_CRC | ZIP_STAT_SIZE;
    // All four fields must be known, since the method and encryption decide whether raw inflating
    // is possible and the CRC and size are compared afterwards. Other entries go through libzip
    // below.
    if ((stat.valid & known) == known && stat.comp_method == ZIP_CM_DEFLATE && stat.encryption_method == ZIP_EM_NONE) {
        inflatePart(m_zip, zip_uint64_t(index), name, stat, limit, consume);
        return;
    }
#endif
    OpenPart part{zip_fopen_index(m_zip, zip_uint64_t(index), 0)};
    if (!part.file)
        throw XlsxError(QStringLiteral("无法打开部件 ") + name + QStringLiteral(": ") +
                        QString::fromUtf8(zip_strerror(m_zip)));
    QByteArray buffer(chunkSize, Qt::Uninitialized);
    qint64 total = 0;
    for (;;) {
        const zip_int64_t n = zip_fread(part.file, buffer.data(), zip_uint64_t(buffer.size()));
        if (n < 0)
            broken(name, QString::fromUtf8(zip_file_strerror(part.file)));
        if (n == 0)
            break;
        total += n;
        if (total > limit)
            throw XlsxError(QStringLiteral("部件解压后过大 ") + name);
        // A short read is copied at its true length. A full buffer is shared, and the next data()
        // detaches it if the callback kept it.
        consume(n == buffer.size() ? buffer : QByteArray(buffer.constData(), n));
    }
}

QByteArray ZipReader::read(const QString &name, qint64 maxBytes) const
{
    QByteArray all;
    stream(name, [&](const QByteArray &chunk) {
        // Tested before appending, so the array never exceeds `maxBytes`; a part of exactly that
        // size is accepted. The throw also ends the streaming early.
        if (all.size() + chunk.size() > maxBytes)
            throw XlsxError(QStringLiteral("部件过大 ") + name);
        all.append(chunk);
    });
    return all;
}
