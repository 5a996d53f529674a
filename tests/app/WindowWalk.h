#pragma once
// What the window walks share: counting the requests the stand-in received to a route, closing whatever a press
// left open, and going back to the root page and opening a side-menu entry.

#include "TestBackend.h"
#include "WindowDriver.h"
#include "core/Navigator.h"
#include "ui/WriteRights.h"

#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QTest>

namespace kiravo::test::walk {

// The requests the stand-in received to `route`: a write as the rights table names it ("POST /api/tables/create"),
// or a read by its method and its path without the query ("GET /api/customer").
inline int requestsTo(TestBackend &backend, const QString &route)
{
    const QString method = route.section(u' ', 0, 0);
    const QString prefix = route.section(u' ', 1).section(QStringLiteral("/api/"), 1);
    int n = 0;
    for (const Json &r : backend.requests()) {
        const QByteArray sent = QByteArray::fromStdString(r["method"].get<std::string>());
        const QString path = QString::fromStdString(r["path"].get<std::string>()).section(QStringLiteral("/api/"), 1);
        if (method == QLatin1String("GET")) {
            n += sent == "GET" && path.section(u'?', 0, 0) == prefix;
            continue;
        }
        const writerights::Row *row = writerights::rowFor(sent, path);
        if (row && route == QLatin1String(row->route))
            ++n;
    }
    return n;
}

// Closes what a press left open: the dialogs by their own close, as a person closes them, then any popup the scene
// still holds; waits until none shows.
inline void closePopups(WindowDriver &drive, QQmlApplicationEngine &engine, const QStringList &closes)
{
    for (const QString &close : closes)
        for (int i = 0; i < 2; ++i)
            if (QQuickItem *item = drive.find(close); item && item->isVisible())
                drive.click(item);
    drive.key(Qt::Key_Escape);
    for (QObject *root : engine.rootObjects())
        for (QObject *o : root->findChildren<QObject *>())
            if (o->inherits("QQuickPopup") && o->property("opened").toBool())
                QMetaObject::invokeMethod(o, "close");
    (void)QTest::qWaitFor([&] {
        for (QObject *root : engine.rootObjects())
            for (QObject *o : root->findChildren<QObject *>())
                if (o->inherits("QQuickPopup") && o->property("visible").toBool())
                    return false;
        return true;
    }, 3000);
}

// The item a walk's step names once it shows ("text:<words>" for an item found by its text), or null.
inline QQuickItem *stepItem(WindowDriver &drive, const QString &step)
{
    if (step.startsWith(QLatin1String("text:")))
        return drive.waitForText(step.mid(5), false, 20000);
    return drive.waitFor(step, 20000);
}

// Back at the root page, the side menu's entry `menu` ("Group/Entry" or "Entry") opened.
inline bool openMenu(WindowDriver &drive, const QString &menu)
{
    Navigator::instance().popUntil(QStringLiteral("/rootWebScreen"));
    const QStringList parts = menu.split(u'/');
    if (parts.size() == 1)
        return drive.click(drive.menuRow(QStringLiteral("menuRow_") + parts[0]));
    if (parts.size() == 3)
        return drive.openMenu(parts[0], parts[1], parts[2]);
    return drive.openMenu(parts[0], parts[1]);
}

} // namespace kiravo::test::walk
