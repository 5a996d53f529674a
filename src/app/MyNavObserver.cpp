#include "app/MyNavObserver.h"

#include "core/Navigator.h"

#include <QGuiApplication>
#include <QJSEngine>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

namespace {
void clearWindowFocus()
{
    auto *window = qobject_cast<QQuickWindow *>(QGuiApplication::focusWindow());
    if (!window)
        return;
    if (QQuickItem *item = window->activeFocusItem(); item && item != window->contentItem()) {
        item->setFocus(false);
        // A field inside a focus scope keeps the active focus through its scope: move it to the root.
        if (item->hasActiveFocus())
            window->contentItem()->forceActiveFocus(Qt::OtherFocusReason);
    }
}
} // namespace

MyNavObserver &MyNavObserver::instance()
{
    static MyNavObserver *observer = [] {
        auto *o = new MyNavObserver;
        QJSEngine::setObjectOwnership(o, QJSEngine::CppOwnership);
        return o;
    }();
    return *observer;
}

MyNavObserver *MyNavObserver::create(QQmlEngine *, QJSEngine *) { return &instance(); }

bool MyNavObserver::keepsFocus(const QString &previousRoute)
{
    static const QStringList keep{"/rootScreen",       "/reportScreen", "/contacts", "/registerDocuments",
                                  "/addProduct",       "/editStore",    "/addExpenseHomeScreen",
                                  "/catalog",          "/printer_settings", "/bookingContactUsScreen"};
    return previousRoute.isEmpty() || keep.contains(previousRoute);
}

bool MyNavObserver::didStartUserGesture(const QString &, const QString &previousRoute)
{
    if (keepsFocus(previousRoute))
        return false;
    if (m_clearFocus)
        m_clearFocus();
    else
        clearWindowFocus();
    return true;
}

bool MyNavObserver::userGestureStarted()
{
    const QStringList names = Navigator::instance().stackNames();
    if (names.size() < 2)
        return false;
    return didStartUserGesture(names.last(), names.at(names.size() - 2));
}

void MyNavObserver::setFocusClearer(std::function<void()> clearer) { m_clearFocus = std::move(clearer); }
