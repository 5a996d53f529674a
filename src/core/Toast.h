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
    // A server's message shown as the server sent it (where a screen shows the reply's own words): the window
    // does not ask it to be a text of the language tables, as it asks every other toast (`shownAsSent` is true
    // while its request is delivered).
    static void showAsSent(const QString &text)
    {
        ToastBus &bus = instance();
        ++bus.m_asSent;
        show(text);
        --bus.m_asSent;
    }
    // QML's road to showAsSent.
    Q_INVOKABLE void requestAsSent(const QString &text) { showAsSent(text); }
    // Whether the toast being requested now is a server's message shown as sent.
    Q_INVOKABLE bool shownAsSent() const { return m_asSent > 0; }

Q_SIGNALS:
    void toastRequested(const QString &text);

private:
    int m_asSent = 0;
};
