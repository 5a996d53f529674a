/*
 * Supplies the current time and timers through one replaceable Clock, so that code waiting by
 * `sleep` or `singleShot` can run on real or fake time. The system clock wraps QTimer. A FakeClock
 * stands still until `advance`, which fires due timers directly, in order of due time, without an
 * event loop.
 */
#include "core/Clock.h"

#include <coroutine>
#include <QElapsedTimer>
#include <algorithm>
#include <limits>

namespace {

class SystemTimer : public Timer
{
public:
    explicit SystemTimer(QObject *parent) : Timer(parent)
    {
        connect(&m_timer, &QTimer::timeout, this, [this] {
            // m_timer takes over the single-shot flag only in `start`; this check also covers a
            // flag set while the timer is running.
            if (m_singleShot)
                m_timer.stop();
            Q_EMIT timeout();
        });
    }
    void start(int msec) override
    {
        m_timer.setSingleShot(m_singleShot);
        m_timer.start(msec);
    }
    void stop() override { m_timer.stop(); }
    bool isActive() const override { return m_timer.isActive(); }

private:
    QTimer m_timer;
};

Clock g_systemClock;
Clock *g_clock = nullptr;

QElapsedTimer &monotonic()
{
    // Starts on first use, so only differences between readings carry meaning.
    static QElapsedTimer t = [] {
        QElapsedTimer e;
        e.start();
        return e;
    }();
    return t;
}

} // namespace

class FakeTimer : public Timer
{
public:
    FakeTimer(FakeClock *clock, QObject *parent) : Timer(parent), m_clock(clock) {}
    void start(int msec) override
    {
        // A timer that outlives its clock (a request still waiting when a test ends) stays idle.
        if (!m_clock)
            return;
        m_interval = std::max(0, msec);
        m_due = m_clock->m_elapsed + m_interval;
        m_active = true;
    }
    void stop() override { m_active = false; }
    bool isActive() const override { return m_active; }

    // The clock reads and writes these fields directly; it sets m_clock to null when it is
    // destroyed.
    FakeClock *m_clock;
    qint64 m_due = 0;
    int m_interval = 0;
    bool m_active = false;
};

QDateTime Clock::now() const { return QDateTime::currentDateTime(); }

qint64 Clock::monotonicMs() const { return monotonic().elapsed(); }

Timer *Clock::createTimer(QObject *parent) { return new SystemTimer(parent); }

Clock &Clock::get() { return g_clock ? *g_clock : g_systemClock; }

// Does not take ownership: the clock must outlive its installation, and nullptr brings the system
// clock back.
void Clock::install(Clock *clock) { g_clock = clock; }

namespace {
// Resumes the waiting coroutine inside the timeout signal, so fake time wakes sleepers at once.
struct TimeoutAwaiter
{
    Timer *timer;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> handle)
    {
        // The connection ends after one signal, since resuming a coroutine handle a second time
        // would be undefined.
        QObject::connect(timer, &Timer::timeout, timer, [handle] { handle.resume(); }, Qt::SingleShotConnection);
    }
    void await_resume() const noexcept {}
};
} // namespace

QCoro::Task<> Clock::sleep(int msec)
{
    Timer *timer = get().createTimer();
    timer->setSingleShot(true);
    timer->start(msec);
    TimeoutAwaiter timeout{timer};
    co_await timeout;
    // The coroutine resumes inside this timer's own signal, so deleting it at once would destroy
    // the sender in mid-emission.
    timer->deleteLater();
}

void Clock::singleShot(int msec, QObject *context, std::function<void()> fn)
{
    Timer *timer = get().createTimer(context);
    timer->setSingleShot(true);
    // With the context as both parent and receiver, destroying it before the timeout also cancels
    // the call.
    QObject::connect(timer, &Timer::timeout, context, [timer, fn = std::move(fn)] {
        fn();
        timer->deleteLater();
    });
    timer->start(msec);
}

FakeClock::FakeClock(const QDateTime &start) : m_start(start) {}

FakeClock::~FakeClock()
{
    for (auto &t : m_timers)
        if (t)
            t->m_clock = nullptr;
}

QDateTime FakeClock::now() const { return m_start.addMSecs(m_elapsed); }

Timer *FakeClock::createTimer(QObject *parent)
{
    auto *t = new FakeTimer(this, parent);
    m_timers.emplace_back(t);
    return t;
}

void FakeClock::advance(qint64 msec)
{
    // A negative step counts as 0, which still fires timers that are already due, such as one
    // started with 0 ms.
    const qint64 target = m_elapsed + std::max<qint64>(0, msec);
    for (;;) {
        FakeTimer *next = nullptr;
        // The search starts afresh after each signal, because a slot may start, stop, create or
        // delete timers. On equal due times the timer created first wins.
        for (auto &p : m_timers)
            if (p && p->m_active && p->m_due <= target && (!next || p->m_due < next->m_due))
                next = p.data();
        if (!next)
            break;
        m_elapsed = std::max(m_elapsed, next->m_due);
        // The state is updated before the signal so that a slot can restart or stop the timer
        // without being overruled. A repeating 100 ms timer under advance(250) fires at 100 and
        // 200 and is next due at 300. The minimum step of 1 ms keeps a 0 ms repeating timer from
        // looping forever.
        if (next->isSingleShot())
            next->m_active = false;
        else
            next->m_due = m_elapsed + std::max(1, next->m_interval);
        QPointer<FakeTimer> guard(next);
        Q_EMIT next->timeout();
        m_timers.erase(std::remove_if(m_timers.begin(), m_timers.end(), [](auto &p) { return p.isNull(); }),
                       m_timers.end());
    }
    m_elapsed = target;
}

int FakeClock::activeTimers() const
{
    return int(std::count_if(m_timers.begin(), m_timers.end(), [](auto &p) { return p && p->m_active; }));
}
