#pragma once
// The start-up's steps with their times since the process began, logged as
//   ⏱ Start-up: <step> at <ms> ms (+<ms since the previous step>), main thread <ms> ms
// the last figure being the main thread's CPU time so far (at the swap, for a drawn step). `mark` logs a
// step now; `markFrame` logs it when the main window next shows a frame (the step's screen drawn). Each step is logged once per
// process; bench/cold-start reads these lines.

#include <QObject>
#include <QString>

class QQuickWindow;

namespace startuptrace {

// Milliseconds since the process began (the kernel's start time, 10 ms steps).
double sinceProcessStart();

void mark(const char *step);
void markFrame(const char *step);

// The window whose frames `markFrame` waits for; steps asked before it is known wait for its first frame.
void setWindow(QQuickWindow *window);

// The same for screens: the QML singleton "StartupTrace".
class Marks : public QObject
{
    Q_OBJECT
public:
    static Marks &instance();
    Q_INVOKABLE void mark(const QString &step);
    Q_INVOKABLE void markFrame(const QString &step);

private:
    Marks() = default;
};

} // namespace startuptrace
