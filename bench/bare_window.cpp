// The floor of bench/cold-start: a bare Qt Quick window of the application's size with one line of
// text, started and measured as the application is. When its first frame is shown it prints
// "⏱ Start-up: first frame at <ms> ms", the time since the process began read as the application's
// start-up log reads it (core/StartupTrace), and stays until it is stopped.

#include <QFile>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <cstdio>
#include <ctime>
#include <unistd.h>

namespace {
double sinceProcessStart()
{
    QFile f(QStringLiteral("/proc/self/stat"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray stat = f.readAll();
    const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 20)
        return 0;
    timespec ts{};
    clock_gettime(CLOCK_BOOTTIME, &ts);
    return double(ts.tv_sec) * 1000.0 + double(ts.tv_nsec) / 1e6 - fields[19].toDouble() * 1000.0 / double(sysconf(_SC_CLK_TCK));
}
} // namespace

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
            printf("⏱ Start-up: first frame at %lld ms\n", qRound64(sinceProcessStart()));
            fflush(stdout);
        }
    }, Qt::DirectConnection);
    window->showMaximized();
    return app.exec();
}
