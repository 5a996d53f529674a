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
    // A server's message shown as the server sent it (where a screen shows the reply's own words): not asked
    // to be a text of the language tables, as every other toast is.
    static void showAsSent(const QString &text)
    {
        ToastBus &bus = instance();
        if (!bus.isSignalConnected(QMetaMethod::fromSignal(&ToastBus::sentToastRequested))) {
            qInfo().noquote() << "Toast not shown, no screen: " + text;
            return;
        }
        Q_EMIT bus.sentToastRequested(text);
    }

Q_SIGNALS:
    void toastRequested(const QString &text);
    void sentToastRequested(const QString &text);
};
