#include "Render.h"

#include <QDir>
#include <QImage>
#include <QQuickWindow>
#include <QTest>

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
    if (QTest::currentTestFailed() && qEnvironmentVariableIsSet("KIRAVO_RENDER_DIR"))
        renderToPng(window, prefix + QLatin1Char('-') + QString::fromLatin1(QTest::currentTestFunction()));
}

} // namespace kiravo::test
