#pragma once

#include "bankpicture.h"
#include "question.h"

#include <QList>
#include <QMutex>
#include <QString>
#include <QWaitCondition>
#include <deque>
#include <memory>

// New questions handed from the thread that produces them (reading a workbook) to the
// database thread that stores them, in batches, while they are produced, with the
// pictures they bring. A producer that runs ahead waits when a few batches are waiting
// already; a batch ends at batchSize questions or batchPictureBytes of pictures.
class QuestionQueue
{
public:
    static constexpr qsizetype batchSize = 2048;
    static constexpr qsizetype batchPictureBytes = qsizetype(8) << 20;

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
    // A question with a picture of its own that the bank does not hold yet: the picture
    // goes with it and is stored first.
    bool add(Question question, BankPicture picture);
    void finish();
    // Nothing of what was added may be stored.
    void fail(const QString &why);

    // Consumer side. The next batch, waiting for it; empty when the producer finished;
    // std::runtime_error when it failed. `pictures` receives the pictures that came with it.
    QList<Question> next(QList<BankPicture> *pictures = nullptr);
    // The consumer takes no more (it finished or failed).
    void stop();

private:
    struct Batch
    {
        QList<Question> questions;
        QList<BankPicture> pictures;
    };
    bool push();

    const std::shared_ptr<const void> m_lender; // destroyed last, after any question left
    Batch m_filling; // the producer's own
    qsizetype m_fillingBytes = 0;
    QMutex m_mutex;
    QWaitCondition m_changed;
    std::deque<Batch> m_batches;
    bool m_finished = false;
    bool m_stopped = false;
    QString m_failure;
};
