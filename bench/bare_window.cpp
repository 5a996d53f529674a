// The floor of bench/cold-start: a bare Qt Quick window of the application's size with one line of
// text, started and measured as the application is. It prints "⏱ first frame" when its first frame is
// shown and stays until it is stopped.

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <cstdio>

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    QQmlApplicationEngine engine;
    engine.loadData(R"(import QtQuick
Window {
    width: 1366; height: 768; visible: true; title: "bare"
    Text { anchors.centerIn: parent; text: "Kiravo"; font.pixelSize: 24 }
})");
    auto *window = engine.rootObjects().isEmpty() ? nullptr : qobject_cast<QQuickWindow *>(engine.rootObjects().first());
    if (!window)
        return 2;
    QObject::connect(window, &QQuickWindow::frameSwapped, window, [] {
        static bool once = false;
        if (!once) {
            once = true;
            printf("⏱ first frame\n");
            fflush(stdout);
        }
    }, Qt::DirectConnection);
    window->showMaximized();
    return app.exec();
}
