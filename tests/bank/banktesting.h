#pragma once

#include "bank/questiondbservice.h"

#include <QCoro/QCoroTask>
#include <optional>
#include <type_traits>
#include <variant>

// The end of one awaited bank operation: its value, or the text of the DbError it threw.
template<typename T> struct Awaited
{
    std::optional<T> value;
    QString error;
    bool failed() const { return !value.has_value(); }
};

template<typename V, typename T> QCoro::Task<Awaited<V>> captureTask(QCoro::Task<T> task)
{
    Awaited<V> result;
    try {
        if constexpr (std::is_void_v<T>) {
            co_await task;
            result.value = std::monostate{};
        } else {
            result.value = co_await task;
        }
    } catch (const DbError &e) {
        result.error = QString::fromUtf8(e.what());
    }
    co_return result;
}

// Runs a bank task to its end in a nested event loop; a thrown DbError is captured.
template<typename T> auto awaitTask(QCoro::Task<T> task)
{
    using V = std::conditional_t<std::is_void_v<T>, std::monostate, T>;
    return QCoro::waitFor(captureTask<V>(std::move(task)));
}

// A new question whose fields all carry `tag`, so rows are told apart.
inline Question makeQuestion(const QString &tag, const QString &type = QStringLiteral("单选题"))
{
    Question q;
    q.seqNumber = tag;
    q.type = type;
    q.content = QStringLiteral("题目 ") + tag;
    q.optionA = QStringLiteral("甲 ") + tag;
    q.optionB = QStringLiteral("乙 ") + tag;
    q.optionC = QStringLiteral("丙 ") + tag;
    q.optionD = std::nullopt;
    q.correctAnswer = QStringLiteral("A");
    q.explanation = QStringLiteral("解析 ") + tag;
    return q;
}
