/*
 * Runs a coroutine nobody waits for, inside another that awaits it and reports its exceptions.
 */
#include "async.h"

#include "errorhooks.h"

#include <exception>

namespace {

// Taken by value, so the task lives in this coroutine's frame until it ends.
QCoro::Task<> guarded(QCoro::Task<> task)
{
    try {
        co_await std::move(task);
    } catch (const std::exception &e) {
        ErrorHooks::asyncError(QString::fromUtf8(e.what()), ErrorHooks::currentStackTrace());
    } catch (...) {
        ErrorHooks::asyncError(QStringLiteral("unknown error"), ErrorHooks::currentStackTrace());
    }
}

} // namespace

void launchDetached(QCoro::Task<> task)
{
    guarded(std::move(task));
}
