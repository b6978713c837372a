#pragma once

#include <QMutex>
#include <QString>
#include <QStringView>
#include <QWaitCondition>
#include <array>
#include <atomic>
#include <memory>
#include <vector>

// The shared strings of a workbook, filled by one thread while another already reads
// them: the reader asking for an entry that is not there yet waits until it is, or
// until the table is complete (then the index is out of range) or failed. The texts are
// kept one after another in large blocks, not one allocation each.
class SharedStringTable
{
public:
    static constexpr qsizetype blockSize = 4096;
    // More strings than any question bank has: past this a table only exhausts memory.
    static constexpr qsizetype maxStrings = 1024 * blockSize;

    // How text() hands out an entry: as a copy of its own, or lent - a QString over the
    // table's memory (QString::fromRawData), valid only while the table lives. A reader
    // that keeps the table alive longer than every text it handed out lends them.
    enum class Texts { copied, lent };

    explicit SharedStringTable(Texts texts = Texts::copied)
        : m_texts(texts)
    {
    }
    SharedStringTable(const SharedStringTable &) = delete;
    SharedStringTable &operator=(const SharedStringTable &) = delete;

    // Writer side (one thread). The text is copied in; a null text stays null.
    void append(QStringView text); // XlsxError past maxStrings
    // Writer side, the next entry written in place instead: room() gives space for
    // `units` more units after what is built so far (which may move to get it), built()
    // counts in what was written there, appendBuilt() makes it the next entry (a null
    // text when `null` and nothing was built) and discardBuilt() drops it.
    char16_t *room(qsizetype units);
    void built(qsizetype units) { m_built += units; }
    QStringView builtText() const { return QStringView(m_free, m_built); }
    void appendBuilt(bool null);
    void discardBuilt() { m_built = 0; }
    void finish();
    void fail(const QString &error);
    // Reader side: no more entries are wanted; the writer's next append throws.
    void cancel() { m_cancelled.store(true); }
    qsizetype size() const { return m_count.load(std::memory_order_acquire); }

    // Reader side: the entry, waiting for it if needed; XlsxError when the table ended
    // (or failed) without it. The view is valid while the table lives.
    QStringView at(qsizetype index);
    // The same as a QString, copied or lent (see Texts).
    QString text(qsizetype index)
    {
        const QStringView view = at(index);
        return m_texts == Texts::lent ? QString::fromRawData(reinterpret_cast<const QChar *>(view.utf16()), view.size())
                                      : view.toString();
    }

private:
    struct Entry
    {
        const char16_t *text; // null for a null text
        qsizetype size;
    };

    const char16_t *store(QStringView text);
    void appendEntry(const char16_t *text, qsizetype size);

    const Texts m_texts;
    std::array<std::unique_ptr<Entry[]>, maxStrings / blockSize> m_blocks;
    std::atomic<qsizetype> m_count{0};
    std::atomic<bool> m_cancelled{false};

    // The writer's: blocks of text that never move once written.
    std::vector<std::unique_ptr<char16_t[]>> m_textBlocks;
    char16_t *m_free = nullptr;
    qsizetype m_room = 0;
    qsizetype m_built = 0; // units of the next entry written at m_free

    // The index the reader waits for, -1 when it does not: the writer takes the mutex
    // only to wake it. Both sides use sequentially consistent order on this and on
    // m_count, so that one of them always sees the other.
    std::atomic<qsizetype> m_waitingFor{-1};

    // The reader's own: how many entries it has seen in, read again only past them.
    qsizetype m_readable = 0;

    QMutex m_mutex;
    QWaitCondition m_changed;
    bool m_ended = false;
    QString m_error;
};
