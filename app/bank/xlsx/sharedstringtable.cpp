#include "sharedstringtable.h"

#include "xlsxerror.h"

namespace {
constexpr qsizetype wakeMargin = 1024;
}

void SharedStringTable::append(QString text)
{
    if (m_cancelled.load(std::memory_order_relaxed))
        throw XlsxError(QStringLiteral("已取消"));
    const qsizetype index = m_count.load(std::memory_order_relaxed);
    if (index >= maxStrings)
        throw XlsxError(QStringLiteral("共享字符串过多"));
    auto &block = m_blocks[size_t(index / blockSize)];
    if (!block)
        block = std::make_unique<QString[]>(blockSize); // before any reader may look at it
    block[index % blockSize] = std::move(text);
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

const QString &SharedStringTable::at(qsizetype index)
{
    if (index < 0)
        throw XlsxError(QStringLiteral("共享字符串索引越界: ") + QString::number(index));
    if (index >= m_count.load()) {
        QMutexLocker lock(&m_mutex);
        // Woken once a good stretch past the entry is in, not for each entry: the
        // reader then goes on for a while without waiting again.
        m_waitingFor.store(index + wakeMargin);
        while (index >= m_count.load() && !m_ended)
            m_changed.wait(&m_mutex);
        m_waitingFor.store(-1);
        if (!m_error.isEmpty())
            throw XlsxError(m_error);
        if (index >= m_count.load(std::memory_order_acquire))
            throw XlsxError(QStringLiteral("共享字符串索引越界: ") + QString::number(index));
    }
    return m_blocks[size_t(index / blockSize)][index % blockSize];
}
