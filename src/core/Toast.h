#pragma once
// Process-wide toast requests: any layer asks, the window shows them.

#include <QDebug>
#include <QMetaMethod>
#include <QObject>
#include <QString>

class ToastBus : public QObject
{
    Q_OBJECT
public:
    static ToastBus &instance()
    {
        static ToastBus bus;
        return bus;
    }
    // With no window to show it (nothing listens yet), the toast is skipped with a console line.
    static void show(const QString &text)
    {
        ToastBus &bus = instance();
        if (!bus.isSignalConnected(QMetaMethod::fromSignal(&ToastBus::toastRequested))) {
            qInfo().noquote() << "Toast not shown, no screen: " + text;
            return;
        }
        Q_EMIT bus.toastRequested(text);
    }

Q_SIGNALS:
    void toastRequested(const QString &text);
};
