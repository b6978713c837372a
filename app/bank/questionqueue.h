#pragma once

#include "question.h"

#include <QList>
#include <QMutex>
#include <QString>
#include <QWaitCondition>
#include <deque>
#include <memory>

// New questions handed from the thread that produces them (reading a workbook) to the
// database thread that stores them, in batches, while they are produced. A producer
// that runs ahead waits when a few batches are waiting already.
class QuestionQueue
{
public:
    static constexpr qsizetype batchSize = 2048;

    // `lender` is kept alive as long as the queue: whatever the questions' texts borrow
    // (QString::fromRawData) from. The consumer holds the queue while it stores them.
    explicit QuestionQueue(std::shared_ptr<const void> lender = nullptr)
        : m_lender(std::move(lender))
    {
    }
    static constexpr qsizetype maxWaitingBatches = 8;

    // Producer side. add() returns false once the consumer has stopped (the database
    // failed): nothing more will be stored.
    bool add(Question question);
    void finish();
    // Nothing of what was added may be stored.
    void fail(const QString &why);

    // Consumer side. The next batch, waiting for it; empty when the producer finished;
    // std::runtime_error when it failed.
    QList<Question> next();
    // The consumer takes no more (it finished or failed).
    void stop();

private:
    bool push(QList<Question> batch);

    const std::shared_ptr<const void> m_lender; // destroyed last, after any question left
    QList<Question> m_filling; // the producer's own
    QMutex m_mutex;
    QWaitCondition m_changed;
    std::deque<QList<Question>> m_batches;
    bool m_finished = false;
    bool m_stopped = false;
    QString m_failure;
};
