#pragma once
// The one-time password screen's resend countdown: "60 sec" down to "0 sec", one step a second on the
// process clock, then the resend link. At most one timer runs; leaving the screen stops it.

#include "core/Property.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include "core/Clock.h"

class OtpCountdown : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    KV_READONLY_PROPERTY(bool, running, setRunning, true)
    KV_READONLY_PROPERTY(QString, countdownText, setCountdownText, QStringLiteral("60 sec"))
    KV_READONLY_PROPERTY(int, remainingSeconds, setRemainingSeconds, 60)
public:
    static constexpr int kSeconds = 60;

    explicit OtpCountdown(QObject *parent = nullptr);
    ~OtpCountdown() override;

    // Running flag on and a new one-second timer (the previous one is dropped first).
    Q_INVOKABLE void startTimer();
    // Back to 60 s and running: the resend click, whatever the request's outcome.
    Q_INVOKABLE void restart();
    // Cancels the timer (the screen went away); a tick still queued does nothing.
    Q_INVOKABLE void cancel();
    bool hasTimer() const { return m_timer != nullptr; }

private:
    void tick();

    QPointer<Timer> m_timer;
};
