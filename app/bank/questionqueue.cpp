/*
 * Passes questions and their pictures between two threads in bounded batches. The producer fills a
 * batch without locking and takes the mutex only to hand it over; both sides wait on one
 * condition. finish() lets the waiting batches drain, while fail() and stop() drop them.
 */
#include "questionqueue.h"

#include <stdexcept>

bool QuestionQueue::add(Question question)
{
    if (m_filling.questions.isEmpty())
        m_filling.questions.reserve(batchSize);
    m_filling.questions.append(std::move(question));
    if (m_filling.questions.size() < batchSize)
        return true;
    return push();
}

bool QuestionQueue::add(Question question, BankPicture picture)
{
    m_fillingBytes += picture.bytes();
    m_filling.pictures.append(std::move(picture));
    if (m_fillingBytes < batchPictureBytes)
        return add(std::move(question));
    // Not through add(), which may push at batchSize itself: the push below would then queue an
    // empty batch, which next() returns as if the producer had finished.
    m_filling.questions.append(std::move(question));
    return push();
}

bool QuestionQueue::push()
{
    Batch batch = std::exchange(m_filling, {});
    m_fillingBytes = 0;
    QMutexLocker lock(&m_mutex);
    while (!m_stopped && qsizetype(m_batches.size()) >= maxWaitingBatches)
        m_changed.wait(&m_mutex);
    if (m_stopped)
        return false;
    m_batches.push_back(std::move(batch));
    m_changed.wakeAll();
    return true;
}

void QuestionQueue::finish()
{
    if (!m_filling.questions.isEmpty() && !push())
        return;
    QMutexLocker lock(&m_mutex);
    m_finished = true;
    m_changed.wakeAll();
}

void QuestionQueue::fail(const QString &why)
{
    m_filling = {};
    m_fillingBytes = 0;
    QMutexLocker lock(&m_mutex);
    // next() knows a failure by this text being non-empty, so an empty reason is replaced.
    m_failure = why.isEmpty() ? QStringLiteral("题目来源中断") : why;
    m_batches.clear();
    m_changed.wakeAll();
}

QList<Question> QuestionQueue::next(QList<BankPicture> *pictures)
{
    QMutexLocker lock(&m_mutex);
    while (m_batches.empty() && !m_finished && m_failure.isEmpty())
        m_changed.wait(&m_mutex);
    if (!m_failure.isEmpty())
        throw std::runtime_error(m_failure.toStdString());
    // No batch here means finish() was called: whatever was waiting has been delivered first.
    if (m_batches.empty())
        return {};
    Batch batch = std::move(m_batches.front());
    m_batches.pop_front();
    m_changed.wakeAll();
    if (pictures)
        *pictures = std::move(batch.pictures);
    return std::move(batch.questions);
}

void QuestionQueue::stop()
{
    QMutexLocker lock(&m_mutex);
    m_stopped = true;
    m_batches.clear();
    m_changed.wakeAll();
}
