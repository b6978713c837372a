#include "questionqueue.h"

#include <stdexcept>

bool QuestionQueue::add(Question question)
{
    if (m_filling.isEmpty())
        m_filling.reserve(batchSize);
    m_filling.append(std::move(question));
    if (m_filling.size() < batchSize)
        return true;
    return push(std::exchange(m_filling, {}));
}

bool QuestionQueue::push(QList<Question> batch)
{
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
    if (!m_filling.isEmpty() && !push(std::exchange(m_filling, {})))
        return;
    QMutexLocker lock(&m_mutex);
    m_finished = true;
    m_changed.wakeAll();
}

void QuestionQueue::fail(const QString &why)
{
    m_filling.clear();
    QMutexLocker lock(&m_mutex);
    m_failure = why.isEmpty() ? QStringLiteral("题目来源中断") : why;
    m_batches.clear();
    m_changed.wakeAll();
}

QList<Question> QuestionQueue::next()
{
    QMutexLocker lock(&m_mutex);
    while (m_batches.empty() && !m_finished && m_failure.isEmpty())
        m_changed.wait(&m_mutex);
    if (!m_failure.isEmpty())
        throw std::runtime_error(m_failure.toStdString());
    if (m_batches.empty())
        return {};
    QList<Question> batch = std::move(m_batches.front());
    m_batches.pop_front();
    m_changed.wakeAll();
    return batch;
}

void QuestionQueue::stop()
{
    QMutexLocker lock(&m_mutex);
    m_stopped = true;
    m_batches.clear();
    m_changed.wakeAll();
}
