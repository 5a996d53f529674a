#pragma once
#include <QImage>
#include <QRect>
#include <QString>

class QQuickWindow;

namespace kiravo::test {
// Renders the window (offscreen works) to <KIRAVO_RENDER_DIR or ./renders>/<name>.png for a look.
// Returns the file path, or an empty text when nothing could be grabbed.
QString renderToPng(QQuickWindow *window, const QString &name);
// In a test's cleanup(): when the test function just failed and KIRAVO_RENDER_DIR is set, renders the window
// as <prefix>-<test function>.png there.
void renderFailure(QQuickWindow *window, const QString &prefix);
// What the window last presented, in the scene's pixels: under the offscreen platform, its backing store.
QImage presentedImage(QQuickWindow *window);
// The window's items drawn afresh into an image of their own, every node drawn, on the window's colour (a
// frame of Qt Quick's software adaptation repaints only the regions it finds changed). Null when the
// drawing did not come within the wait. Where no item draws, the image is black, and a modal dialog's dim
// differs: compare it with the presented window over opaque items only.
QImage drawnAfresh(QQuickWindow *window);
// The pixels of `area` where two drawings differ, and their bounding box.
struct Difference
{
    int pixels = 0;
    QRect box;
};
Difference differenceIn(const QImage &a, const QImage &b, const QRect &area);
// What the window presents, a frame after now, against its items drawn afresh. Null images when either did
// not come within the wait. The fresh drawing itself makes the window repaint more than an ordinary frame
// would, so the window is compared once, not until it agrees.
struct Presented
{
    QImage shown, fresh;
};
Presented presentedAndAfresh(QQuickWindow *window);
} // namespace kiravo::test
