#pragma once
#include <QString>

class QQuickWindow;

namespace kiravo::test {
// Renders the window (offscreen works) to <KIRAVO_RENDER_DIR or ./renders>/<name>.png for a look.
// Returns the file path, or an empty text when nothing could be grabbed.
QString renderToPng(QQuickWindow *window, const QString &name);
} // namespace kiravo::test
