#pragma once

#include <QDeadlineTimer>
#include <QNetworkReply>
#include <QObject>
#include <QTimer>
#include <chrono>
#include <coroutine>
#include <utility>

// Lets a coroutine wait until a network reply has news (headers, data, end, error) or a
// cancel request arrives, with a time limit. The coroutine is always resumed from the
// event loop, never from inside the reply's own signal, so it may drop the reply at once.
class ReplyWatch : public QObject
{
public:
    explicit ReplyWatch(QNetworkReply *reply)
    {
        m_timer.setSingleShot(true);
        connect(&m_timer, &QTimer::timeout, this, [this] { wake(true); });
        // A followed redirect is announced after its response's headers and before the next
        // response's: in between, the headers the reply shows are the redirect's.
        connect(reply, &QNetworkReply::redirected, this, [this] { m_redirectPending = true; });
        connect(reply, &QNetworkReply::metaDataChanged, this, [this] {
            m_redirectPending = false;
            poke();
        });
        connect(reply, &QNetworkReply::readyRead, this, &ReplyWatch::poke);
        connect(reply, &QNetworkReply::finished, this, &ReplyWatch::poke);
        connect(reply, &QNetworkReply::errorOccurred, this, &ReplyWatch::poke);
    }

    // Another signal that should wake the waiting coroutine (a cancel request).
    template<class Sender, class Signal> void alsoWakeOn(Sender *sender, Signal signal)
    {
        connect(sender, signal, this, &ReplyWatch::poke);
    }

    struct Awaiter
    {
        ReplyWatch *watch;
        std::chrono::milliseconds limit;
        bool await_ready() noexcept
        {
            if (!watch->m_news && limit.count() > 0)
                return false;
            watch->m_timedOut = !watch->m_news;
            watch->m_news = false;
            return true;
        }
        void await_suspend(std::coroutine_handle<> handle) noexcept
        {
            watch->m_waiting = handle;
            watch->m_timedOut = false;
            watch->m_timer.start(limit);
        }
        bool await_resume() const noexcept { return !watch->m_timedOut; }
    };

    // The reply is on its way to a redirect's target and has no response from there yet.
    bool redirectPending() const { return m_redirectPending; }

    // co_await wait(limit): true when something happened, false when the time ran out.
    Awaiter wait(std::chrono::milliseconds limit) { return {this, limit}; }
    Awaiter wait(const QDeadlineTimer &deadline)
    {
        return {this, std::chrono::milliseconds(std::max<qint64>(0, deadline.remainingTime()))};
    }

private:
    void poke()
    {
        m_news = true;
        if (m_waiting)
            QMetaObject::invokeMethod(this, [this] { wake(false); }, Qt::QueuedConnection);
    }
    void wake(bool timedOut)
    {
        if (!m_waiting)
            return;
        const std::coroutine_handle<> handle = std::exchange(m_waiting, {});
        m_timer.stop();
        m_timedOut = timedOut;
        m_news = false;
        handle.resume();
    }

    QTimer m_timer;
    std::coroutine_handle<> m_waiting;
    bool m_news = false;
    bool m_timedOut = false;
    bool m_redirectPending = false;
};
