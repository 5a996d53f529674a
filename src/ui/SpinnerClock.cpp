/*
 * Drives all spinners from one shared timer that runs only while the count kept by hold() and
 * release() is above zero.
 */
#include "ui/SpinnerClock.h"

#include <QJSEngine>

SpinnerClock &SpinnerClock::instance()
{
    static SpinnerClock clock;
    return clock;
}

SpinnerClock *SpinnerClock::create(QQmlEngine *, QJSEngine *)
{
    SpinnerClock *c = &instance();
    QJSEngine::setObjectOwnership(c, QJSEngine::CppOwnership);
    return c;
}

SpinnerClock::SpinnerClock()
{
    m_timer.setInterval(kStepMs);
    m_timer.setTimerType(Qt::CoarseTimer);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        m_step = (m_step + 1) % kStepsPerTurn;
        emit angleChanged();
    });
}

void SpinnerClock::hold()
{
    // Only the first holder starts the timer; another start() would restart the interval under
    // way.
    if (m_holders++ == 0)
        m_timer.start();
    emit holdersChanged();
}

void SpinnerClock::release()
{
    // A surplus release is dropped, so the count cannot go negative.
    if (m_holders == 0)
        return;
    if (--m_holders == 0)
        m_timer.stop();
    emit holdersChanged();
}
