#pragma once
// Small helpers of the sync services: starting a task without waiting, a time limit on a request, the
// elapsed-time text of the last pull and the staleness rule shared by the pulls.

#include "core/Clock.h"

#include <QCoroSignal>
#include <QCoroTask>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>

class AppDatabase;

namespace kvsync {

inline constexpr int kRequestLimitMs = 60'000;
inline const char *const kRequestTimeoutText = "Request timeout after 60 seconds";

// A request that did not answer within its limit.
class TimeoutError : public std::runtime_error
{
public:
    TimeoutError() : std::runtime_error(kRequestTimeoutText) {}
};

class Notifier : public QObject
{
    Q_OBJECT
Q_SIGNALS:
    void fired();
};

// Starts a task without waiting; a failure is logged with `label`.
void startDetached(QCoro::Task<> task, const QString &label);

template <class T> struct LimitState
{
    std::optional<T> result;
    std::exception_ptr error;
    bool done = false;
    Notifier notifier;
};

// Awaits `task` for at most `limitMs` (on the process clock); throws TimeoutError when the limit passes.
// The request itself runs on; its late answer is dropped.
template <class T> QCoro::Task<T> withLimit(QCoro::Task<T> task, int limitMs = kRequestLimitMs)
{
    auto state = std::make_shared<LimitState<T>>();
    auto runner = [](QCoro::Task<T> t, std::shared_ptr<LimitState<T>> s) -> QCoro::Task<> {
        try {
            s->result = co_await std::move(t);
        } catch (...) {
            s->error = std::current_exception();
        }
        s->done = true;
        Q_EMIT s->notifier.fired();
    };
    QCoro::connect(runner(std::move(task), state), &state->notifier, [] {});
    if (!state->done) {
        std::unique_ptr<Timer> timer(Clock::get().createTimer());
        timer->setSingleShot(true);
        Notifier *n = &state->notifier;
        QObject::connect(timer.get(), &Timer::timeout, n, [n] { Q_EMIT n->fired(); });
        timer->start(limitMs);
        co_await qCoro(n, &Notifier::fired);
    }
    if (!state->done)
        throw TimeoutError();
    if (state->error)
        std::rethrow_exception(state->error);
    co_return std::move(*state->result);
}

// "Never", "N day(s) ago", "N hour(s) ago", "Just now" or "N minute(s) ago".
QString formatElapsed(const std::optional<QDateTime> &since);

// last_sync_at of the newest completed pull, or none.
std::optional<QDateTime> lastCompletedSync(AppDatabase &db);
// True without a completed pull, or from 24 whole hours after the start of the last one.
bool isSyncNeeded(AppDatabase &db);

// The text of a caught exception.
QString errorText(const std::exception &e);

} // namespace kvsync
