#pragma once
// Process-wide toast requests: any layer asks, the window shows them.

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
    static void show(const QString &text) { Q_EMIT instance().toastRequested(text); }

Q_SIGNALS:
    void toastRequested(const QString &text);
};
