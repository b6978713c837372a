/*
 * Puts the pinyin engine behind a few calls that share one engine state for the whole process.
 * open() has to succeed first; until then the queries answer empty or 0. Each query filters its
 * letters and runs its own search, so it does not depend on which query came before.
 */
#include "pinyindecoder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <pinyinime.h>

namespace {
bool g_open = false;
constexpr size_t maxCandidateLength = 64;

// The engine takes lower-case letters and "'" only.
QByteArray engineInput(const QString &letters)
{
    QByteArray out;
    out.reserve(letters.size());
    for (const QChar c : letters) {
        const char16_t u = c.toLower().unicode();
        if ((u >= u'a' && u <= u'z') || u == u'\'')
            out.append(char(u));
    }
    return out;
}
} // namespace

QString PinyinDecoder::systemDictionary()
{
    return QStringLiteral(QUIZMOOR_PINYIN_DICT);
}

// Once open, further calls answer true and ignore their path. A failed call leaves g_open false,
// so it can be tried again.
bool PinyinDecoder::open(const QString &userDictionary)
{
    if (g_open)
        return true;
    const QString system = systemDictionary();
    if (!QFileInfo(system).isReadable())
        return false;
    QDir().mkpath(QFileInfo(userDictionary).absolutePath());
    // The encoded names are temporaries that live until the call ends, so the pointers are valid
    // only during it.
    g_open = ime_pinyin::im_open_decoder(QFile::encodeName(system).constData(),
                                         QFile::encodeName(userDictionary).constData());
    if (g_open)
        ime_pinyin::im_set_max_lens(64, 32);
    return g_open;
}

bool PinyinDecoder::isOpen()
{
    return g_open;
}

void PinyinDecoder::close()
{
    if (!g_open)
        return;
    // Flushed while the engine is still open.
    ime_pinyin::im_flush_cache();
    ime_pinyin::im_close_decoder();
    g_open = false;
}

QStringList PinyinDecoder::candidates(const QString &letters, int limit)
{
    QStringList out;
    const QByteArray input = engineInput(letters);
    if (!g_open || input.isEmpty())
        return out;
    const size_t count = ime_pinyin::im_search(input.constData(), size_t(input.size()));
    ime_pinyin::char16 buffer[maxCandidateLength + 1];
    // The limit counts the candidates kept, so skipped and duplicate ones do not use it up.
    for (size_t i = 0; i < count && int(out.size()) < limit; ++i) {
        if (!ime_pinyin::im_get_candidate(i, buffer, maxCandidateLength))
            continue;
        // fromUtf16() reads up to a zero, and this one in the extra cell bounds it even when the
        // text fills the buffer.
        buffer[maxCandidateLength] = 0;
        const QString text = QString::fromUtf16(reinterpret_cast<const char16_t *>(buffer));
        if (!text.isEmpty() && !out.contains(text))
            out.append(text);
    }
    return out;
}

// For "nihao" split into two syllables, starts is 0, 2, 5: one syllable answers 2, two answer 5.
// Asking for more than there are is capped at the end, and without a split all letters count as
// taken.
int PinyinDecoder::lettersOfSyllables(const QString &letters, int syllables)
{
    const QByteArray input = engineInput(letters);
    if (!g_open || input.isEmpty() || syllables <= 0)
        return 0;
    ime_pinyin::im_search(input.constData(), size_t(input.size()));
    const ime_pinyin::uint16 *starts = nullptr;
    const size_t count = ime_pinyin::im_get_spl_start_pos(starts);
    if (!starts || count == 0)
        return int(input.size());
    // starts[0..count - 1] are the syllables' first positions, starts[count] the end.
    const size_t index = std::min<size_t>(size_t(syllables), count);
    return int(starts[index]);
}

// Cuts the letters at the engine's syllable starts and joins them with "'": starts 0, 2, 5 turn
// "nihao" into "ni'hao". Without a split the filtered letters come back unchanged.
QString PinyinDecoder::spelled(const QString &letters)
{
    const QByteArray input = engineInput(letters);
    if (!g_open || input.isEmpty())
        return {};
    ime_pinyin::im_search(input.constData(), size_t(input.size()));
    const ime_pinyin::uint16 *starts = nullptr;
    const size_t count = ime_pinyin::im_get_spl_start_pos(starts);
    if (!starts || count == 0)
        return QString::fromLatin1(input);
    QString out;
    for (size_t i = 0; i < count; ++i) {
        if (i > 0)
            out += u'\'';
        out += QString::fromLatin1(input.mid(starts[i], starts[i + 1] - starts[i]));
    }
    // Letters the engine did not take into a syllable stay as they are.
    if (starts[count] < size_t(input.size()))
        out += QString::fromLatin1(input.mid(starts[count]));
    return out;
}
