#pragma once
#include <QString>

class QQuickWindow;

namespace kiravo::test {
// Renders the window (offscreen works) to <KIRAVO_RENDER_DIR or ./renders>/<name>.png for a look.
// Returns the file path, or an empty text when nothing could be grabbed.
QString renderToPng(QQuickWindow *window, const QString &name);
// In a test's cleanup(): when the test function just failed and KIRAVO_RENDER_DIR is set, renders the window
// as <prefix>-<test function>.png there.
void renderFailure(QQuickWindow *window, const QString &prefix);
} // namespace kiravo::test
