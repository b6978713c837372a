#include "sharedstringtable.h"

#include "xlsxerror.h"

#include <algorithm>
#include <cstring>

namespace {
constexpr qsizetype wakeMargin = 1024;
// Texts are packed into blocks of this many UTF-16 units; a text of more than a
// quarter of that gets a block of its own.
constexpr qsizetype textBlock = 256 * 1024;
const char16_t emptyText[1] = {0};
} // namespace

const char16_t *SharedStringTable::store(QStringView text)
{
    if (text.isNull())
        return nullptr;
    const qsizetype size = text.size();
    if (size == 0)
        return emptyText;
    char16_t *at;
    if (size > textBlock / 4) {
        m_textBlocks.push_back(std::make_unique_for_overwrite<char16_t[]>(size_t(size)));
        at = m_textBlocks.back().get();
    } else {
        if (size > m_room) {
            m_textBlocks.push_back(std::make_unique_for_overwrite<char16_t[]>(size_t(textBlock)));
            m_free = m_textBlocks.back().get();
            m_room = textBlock;
        }
        at = m_free;
        m_free += size;
        m_room -= size;
    }
    std::memcpy(at, text.utf16(), size_t(size) * sizeof(char16_t));
    return at;
}

char16_t *SharedStringTable::room(qsizetype units)
{
    const qsizetype needed = m_built + units;
    if (needed > m_room) {
        // A new block, twice what is needed when that is more than a block: a long text
        // built piece by piece moves a few times, not once for each piece.
        const qsizetype size = needed > textBlock / 4 ? std::max(textBlock, 2 * needed) : textBlock;
        m_textBlocks.push_back(std::make_unique_for_overwrite<char16_t[]>(size_t(size)));
        char16_t *block = m_textBlocks.back().get();
        if (m_built > 0)
            std::memcpy(block, m_free, size_t(m_built) * sizeof(char16_t));
        m_free = block;
        m_room = size;
    }
    return m_free + m_built;
}

void SharedStringTable::appendBuilt(bool null)
{
    const qsizetype size = m_built;
    m_built = 0;
    if (size == 0) {
        appendEntry(null ? nullptr : emptyText, 0);
        return;
    }
    appendEntry(m_free, size);
    m_free += size;
    m_room -= size;
}

void SharedStringTable::append(QStringView text)
{
    m_built = 0;
    appendEntry(store(text), text.size());
}

void SharedStringTable::appendEntry(const char16_t *text, qsizetype size)
{
    if (m_cancelled.load(std::memory_order_relaxed))
        throw XlsxError(QStringLiteral("已取消"));
    const qsizetype index = m_count.load(std::memory_order_relaxed);
    if (index >= maxStrings)
        throw XlsxError(QStringLiteral("共享字符串过多"));
    auto &block = m_blocks[size_t(index / blockSize)];
    if (!block)
        block = std::make_unique_for_overwrite<Entry[]>(blockSize); // before any reader may look at it
    block[index % blockSize] = {text, size};
    m_count.store(index + 1);

    const qsizetype waitingFor = m_waitingFor.load();
    if (waitingFor >= 0 && index >= waitingFor) {
        QMutexLocker lock(&m_mutex);
        m_changed.wakeAll();
    }
}

void SharedStringTable::finish()
{
    QMutexLocker lock(&m_mutex);
    m_ended = true;
    m_changed.wakeAll();
}

void SharedStringTable::fail(const QString &error)
{
    QMutexLocker lock(&m_mutex);
    m_ended = true;
    m_error = error.isEmpty() ? QStringLiteral("共享字符串读取失败") : error;
    m_changed.wakeAll();
}

QStringView SharedStringTable::at(qsizetype index)
{
    if (index < 0)
        throw XlsxError(QStringLiteral("共享字符串索引越界: ") + QString::number(index));
    if (index >= m_readable)
        m_readable = m_count.load();
    if (index >= m_readable) {
        QMutexLocker lock(&m_mutex);
        // Woken once a good stretch past the entry is in, not for each entry: the
        // reader then goes on for a while without waiting again.
        m_waitingFor.store(index + wakeMargin);
        while (index >= m_count.load() && !m_ended)
            m_changed.wait(&m_mutex);
        m_waitingFor.store(-1);
        if (!m_error.isEmpty())
            throw XlsxError(m_error);
        m_readable = m_count.load(std::memory_order_acquire);
        if (index >= m_readable)
            throw XlsxError(QStringLiteral("共享字符串索引越界: ") + QString::number(index));
    }
    const Entry &entry = m_blocks[size_t(index / blockSize)][index % blockSize];
    return QStringView(entry.text, entry.size);
}
