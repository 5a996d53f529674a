#pragma once
// The start-up's steps with their times since the process began, logged as
//   ⏱ Start-up: <step> at <ms> ms (+<ms since the previous step>)
// `mark` logs a step now; `markFrame` logs it when the main window next shows a frame (the step's
// screen drawn). Each step is logged once per process; bench/cold-start reads these lines.

class QQuickWindow;
class QString;

namespace startuptrace {

// Milliseconds since the process began (the kernel's start time, 10 ms steps).
double sinceProcessStart();

void mark(const char *step);
void markFrame(const char *step);

// The window whose frames `markFrame` waits for; steps asked before it is known wait for its first frame.
void setWindow(QQuickWindow *window);

} // namespace startuptrace
