#pragma once
// The one source of time and timers. Code that waits (debounce, retries, splash delay, speed tests)
// takes its clock and timers from here so tests can install a FakeClock and advance it by hand.

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QCoroTask>
#include <memory>
#include <vector>

class Timer : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    virtual void start(int msec) = 0;
    virtual void stop() = 0;
    virtual bool isActive() const = 0;
    void setSingleShot(bool singleShot) { m_singleShot = singleShot; }
    bool isSingleShot() const { return m_singleShot; }

Q_SIGNALS:
    void timeout();

protected:
    bool m_singleShot = false;
};

class Clock
{
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const;
    // Milliseconds on a monotonic scale (only differences are meaningful).
    virtual qint64 monotonicMs() const;
    virtual Timer *createTimer(QObject *parent = nullptr);

    // The process-wide clock; `install` replaces it (nullptr restores the system clock).
    static Clock &get();
    static void install(Clock *clock);

    // Waits `msec` on the event loop (or on fake time).
    static QCoro::Task<> sleep(int msec);
    // Calls `fn` once after `msec`, unless `context` is destroyed first.
    static void singleShot(int msec, QObject *context, std::function<void()> fn);
};

// Deterministic time for tests: timers fire only when the test advances the clock.
class FakeClock : public Clock
{
public:
    explicit FakeClock(const QDateTime &start = QDateTime(QDate(2026, 1, 1), QTime(10, 0)));
    ~FakeClock() override;
    QDateTime now() const override;
    qint64 monotonicMs() const override { return m_elapsed; }
    Timer *createTimer(QObject *parent = nullptr) override;

    // Moves time forward, firing every timer that falls due, in order of due time.
    void advance(qint64 msec);
    int activeTimers() const;

private:
    friend class FakeTimer;
    QDateTime m_start;
    qint64 m_elapsed = 0;
    std::vector<QPointer<class FakeTimer>> m_timers;
};
