#pragma once

#include <QMutex>
#include <QString>
#include <QWaitCondition>
#include <array>
#include <atomic>
#include <memory>

// The shared strings of a workbook, filled by one thread while another already reads
// them: the reader asking for an entry that is not there yet waits until it is, or
// until the table is complete (then the index is out of range) or failed.
class SharedStringTable
{
public:
    static constexpr qsizetype blockSize = 4096;
    // More strings than any question bank has: past this a table only exhausts memory.
    static constexpr qsizetype maxStrings = 1024 * blockSize;

    SharedStringTable() = default;
    SharedStringTable(const SharedStringTable &) = delete;
    SharedStringTable &operator=(const SharedStringTable &) = delete;

    // Writer side (one thread).
    void append(QString text); // XlsxError past maxStrings
    void finish();
    void fail(const QString &error);
    // Reader side: no more entries are wanted; the writer's next append throws.
    void cancel() { m_cancelled.store(true); }
    qsizetype size() const { return m_count.load(std::memory_order_acquire); }

    // Reader side: the entry, waiting for it if needed; XlsxError when the table ended
    // (or failed) without it.
    const QString &at(qsizetype index);

private:
    std::array<std::unique_ptr<QString[]>, maxStrings / blockSize> m_blocks;
    std::atomic<qsizetype> m_count{0};
    std::atomic<bool> m_cancelled{false};

    // The index the reader waits for, -1 when it does not: the writer takes the mutex
    // only to wake it. Both sides use sequentially consistent order on this and on
    // m_count, so that one of them always sees the other.
    std::atomic<qsizetype> m_waitingFor{-1};

    QMutex m_mutex;
    QWaitCondition m_changed;
    bool m_ended = false;
    QString m_error;
};
