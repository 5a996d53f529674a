#pragma once
// The window's navigation observer: when the user starts a navigation gesture (a back swipe) on a
// page, the field holding the focus gives it up, unless the page beneath is one of the screens that
// keep their fields focused (the root page, reports, contacts and a few forms). Nothing else.

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <functional>

class QJSEngine;
class QQmlEngine;

class MyNavObserver : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    static MyNavObserver &instance();
    static MyNavObserver *create(QQmlEngine *, QJSEngine *);

    // Whether a gesture over `previousRoute` leaves the focus where it is (no name, or a listed screen).
    static bool keepsFocus(const QString &previousRoute);

    // A navigation gesture started on `route` with `previousRoute` beneath it; returns whether the
    // focus was taken away.
    Q_INVOKABLE bool didStartUserGesture(const QString &route, const QString &previousRoute);
    // The same for the navigator's top page and the one beneath it.
    Q_INVOKABLE bool userGestureStarted();

    // How the focus is taken away (default: the focused window's focused item loses it).
    void setFocusClearer(std::function<void()> clearer);

private:
    MyNavObserver() = default;
    std::function<void()> m_clearFocus;
};
