#pragma once
// One clock turns every spinner of the process, in steps. A spinner that turned with its own animator
// asked the window for a frame at the screen's rate for as long as it showed, and the software renderer
// walks the whole scene for each frame: a 50 s catalogue pull with its dialog's spinner drew 3,000
// frames, about three quarters of the app's work in that time. The clock steps at 15 a second, and two
// spinners shown together step in the same tick, so they share a frame.

#include <QObject>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

class SpinnerClock : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    // The turn in degrees, a multiple of `stepDegrees`, from 0 up to 360 less one step.
    Q_PROPERTY(int angle READ angle NOTIFY angleChanged)
    // How many spinners hold the clock; it ticks while one does.
    Q_PROPERTY(int holders READ holders NOTIFY holdersChanged)

public:
    static constexpr int kStepsPerTurn = 15;
    static constexpr int kStepMs = 1000 / kStepsPerTurn; // one turn a second

    static SpinnerClock &instance();
    static SpinnerClock *create(QQmlEngine *, QJSEngine *);

    int angle() const { return m_step * (360 / kStepsPerTurn); }
    // Counted: the clock runs while any spinner holds it.
    Q_INVOKABLE void hold();
    Q_INVOKABLE void release();
    int holders() const { return m_holders; }
    bool isRunning() const { return m_timer.isActive(); }

signals:
    void angleChanged();
    void holdersChanged();

private:
    SpinnerClock();
    QTimer m_timer;
    int m_step = 0;
    int m_holders = 0;
};
