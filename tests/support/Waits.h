#pragma once
// How long a test waits for what it needs. Sanitized builds run two to three times slower, and a loaded machine
// slower again: KIRAVO_WAIT_SCALE (set by ctest from the build's timeout scale) stretches every limit of a
// QTRY_* macro and of the window driver's waits. A wait that is met returns at once, so a passing test costs
// no more; only a failure takes longer to report.

#include <QTest>

namespace kiravo::test {
inline int waitScale()
{
    static const int scale = [] {
        const int s = qEnvironmentVariableIntValue("KIRAVO_WAIT_SCALE");
        return s > 0 ? s : 1;
    }();
    return scale;
}
inline int scaledWait(int ms) { return ms * waitScale(); }
} // namespace kiravo::test

// Every QTRY_* macro of QtTest expands through QTRY_IMPL with its limit.
#undef QTRY_IMPL
#define QTRY_IMPL(expr, timeout)                                                                                       \
    const int qt_test_timeoutValue = kiravo::test::scaledWait(timeout);                                              \
    const int qt_test_step = qt_test_timeoutValue < 350 ? qt_test_timeoutValue / 7 + 1 : 50;                         \
    { QTRY_LOOP_IMPL(expr, qt_test_timeoutValue, qt_test_step) }                                                     \
    QTRY_TIMEOUT_DEBUG_IMPL(expr, qt_test_timeoutValue, qt_test_step)
