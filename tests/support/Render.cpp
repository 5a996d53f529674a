/*
 * Takes pictures of a window and compares them pixel by pixel. One picture is what the screen
 * shows, the other is the item tree drawn again into its own image; presentedAndAfresh() pairs
 * them and differenceIn() measures how far two images disagree. Failure is told by an empty path
 * or null images.
 */
#include "Render.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QQuickItem>
#include <QQuickItemGrabResult>
#include <QScreen>
#include <QSignalSpy>
#include <QQuickWindow>
#include <QTest>

#include "Waits.h"

namespace kiravo::test {

QString renderToPng(QQuickWindow *window, const QString &name)
{
    if (!window)
        return {};
    const QString folder = qEnvironmentVariable("KIRAVO_RENDER_DIR", QDir::current().filePath("renders"));
    QDir().mkpath(folder);
    const QImage image = window->grabWindow();
    if (image.isNull())
        return {};
    const QString path = QDir(folder).filePath(name + ".png");
    return image.save(path) ? path : QString();
}

void renderFailure(QQuickWindow *window, const QString &prefix)
{
    // Unlike renderToPng(), which falls back to ./renders, this needs the variable set, so an
    // ordinary failing run leaves no pictures behind.
    if (QTest::currentTestFailed() && qEnvironmentVariableIsSet("KIRAVO_RENDER_DIR"))
        renderToPng(window, prefix + QLatin1Char('-') + QString::fromLatin1(QTest::currentTestFunction()));
}

QImage presentedImage(QQuickWindow *window)
{
    if (!window || !window->screen())
        return {};
    return window->screen()->grabWindow(window->winId()).toImage().convertToFormat(QImage::Format_RGB32);
}

QImage drawnAfresh(QQuickWindow *window)
{
    if (!window)
        return {};
    const QSharedPointer<QQuickItemGrabResult> grab = window->contentItem()->grabToImage();
    if (!grab)
        return {};
    bool ready = false;
    QObject::connect(grab.data(), &QQuickItemGrabResult::ready, window, [&ready] { ready = true; });
    // The grab is carried out as part of a rendered frame, and an unchanged window renders none,
    // so each poll asks for another.
    if (!QTest::qWaitFor([&] {
            window->update();
            return ready;
        }, scaledWait(10000)))
        return {};
    QImage out(window->size(), QImage::Format_RGB32);
    out.fill(window->color());
    QPainter(&out).drawImage(0, 0, grab->image());
    return out;
}

Difference differenceIn(const QImage &a, const QImage &b, const QRect &area)
{
    Difference out;
    // A null image has an empty rectangle and so gives zero differing pixels: check for null
    // before trusting a match. Pixels (2,3) and (5,4) differing give pixels 2 and a box at (2,3),
    // 4 wide and 2 high.
    const QRect inside = area.intersected(a.rect()).intersected(b.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y)) {
                ++out.pixels;
                out.box |= QRect(x, y, 1, 1);
            }
    return out;
}

Presented presentedAndAfresh(QQuickWindow *window)
{
    if (!window)
        return {};
    // The spy exists before the update is asked for, so the frame counted is one swapped after
    // this call began.
    QSignalSpy drawn(window, &QQuickWindow::frameSwapped);
    window->update();
    if (!QTest::qWaitFor([&] { return drawn.count() > 0; }, scaledWait(10000)))
        return {};
    // The screen is read first, because drawing afresh makes the window repaint.
    const QImage shown = presentedImage(window);
    const QImage fresh = drawnAfresh(window);
    if (shown.isNull() || fresh.isNull())
        return {};
    return {shown, fresh};
}

} // namespace kiravo::test
