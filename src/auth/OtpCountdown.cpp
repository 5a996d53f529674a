#include "auth/OtpCountdown.h"

#include "core/Clock.h"
#include "i18n/LocalString.h"

OtpCountdown::OtpCountdown(QObject *parent) : QObject(parent) {}

OtpCountdown::~OtpCountdown() { cancel(); }

void OtpCountdown::startTimer()
{
    cancel();
    setRunning(true);
    Timer *timer = Clock::get().createTimer(this);
    timer->setSingleShot(false);
    connect(timer, &Timer::timeout, this, &OtpCountdown::tick);
    m_timer = timer;
    timer->start(1000);
}

void OtpCountdown::restart()
{
    setRemainingSeconds(kSeconds);
    setCountdownText(QString::number(kSeconds) + QStringLiteral(" sec"));
    startTimer();
}

void OtpCountdown::cancel()
{
    if (!m_timer)
        return;
    Timer *timer = m_timer;
    m_timer = nullptr;
    timer->stop();
    timer->deleteLater();
}

void OtpCountdown::tick()
{
    if (!m_timer)
        return;
    if (remainingSeconds() > 0) {
        setRemainingSeconds(remainingSeconds() - 1);
        setCountdownText(QString::number(remainingSeconds()) + QStringLiteral(" sec"));
        return;
    }
    cancel();
    setRunning(false);
    setCountdownText(LocalString::instance().tr(QStringLiteral("resend_otp")));
}
