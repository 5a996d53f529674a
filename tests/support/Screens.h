#pragma once
// Screen tests: one shared QML engine, a screen shown in its own view, items found by objectName.

#include "Waits.h"
#include "ui/Theme.h"

#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>
#include <functional>
#include <memory>
#include <optional>

namespace kiravo::test {

inline QQmlEngine *screenEngine()
{
    static QQmlEngine *e = [] {
        auto *made = new QQmlEngine;
        made->addImportPath(QStringLiteral("qrc:/"));
        return made;
    }();
    return e;
}

// Shows a screen file of the QML module made afresh in `engine`, in a view of `size`, the screens laid out
// for a window of `layout` (none: as they are); null, with the reason logged, when it fails. `beforeShow`
// sees the view with the screen made, before its first frame.
inline std::unique_ptr<QQuickView> showScreenIn(QQmlEngine *engine, const QUrl &url, QSize size,
                                                std::optional<QSize> layout,
                                                const std::function<void(QQuickView &)> &beforeShow = {})
{
    engine->clearComponentCache();
    auto view = std::make_unique<QQuickView>(engine, nullptr);
    view->setResizeMode(QQuickView::SizeRootObjectToView);
    view->resize(size);
    if (layout)
        Theme::instance().setWindowSize(*layout);
    view->setSource(url);
    if (view->status() != QQuickView::Ready) {
        qWarning() << view->errors();
        return nullptr;
    }
    if (beforeShow)
        beforeShow(*view);
    view->show();
    if (!QTest::qWaitForWindowExposed(view.get()))
        return nullptr;
    return view;
}

// Shows a screen file of the QML module (e.g. "qrc:/Kiravo/auth/qml/PhoneScreen.qml"), laid out for its
// view's size; null when it fails. `beforeShow` sees the view with the screen made, before its first frame.
inline std::unique_ptr<QQuickView> showScreen(const QUrl &url, QSize size = {1280, 800},
                                              const std::function<void(QQuickView &)> &beforeShow = {})
{
    return showScreenIn(screenEngine(), url, size, size, beforeShow);
}

inline QQuickItem *findItem(QQuickItem *from, const QString &name)
{
    if (!from)
        return nullptr;
    if (from->objectName() == name)
        return from;
    for (QQuickItem *child : from->childItems())
        if (QQuickItem *hit = findItem(child, name))
            return hit;
    return nullptr;
}

// Clicks the middle of a visible item, once it shows (a part of the screen built after its first frame);
// false when none shows.
inline bool click(QQuickView &view, const QString &name)
{
    QQuickItem *item = nullptr;
    if (!QTest::qWaitFor([&] { return (item = findItem(view.contentItem(), name)) && item->isVisible(); },
                         scaledWait(10000)))
        return false;
    QTest::mouseClick(&view, Qt::LeftButton, {}, item->mapToScene({item->width() / 2, item->height() / 2}).toPoint());
    return true;
}

} // namespace kiravo::test
