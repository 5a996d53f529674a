// What the appointment window tests share: the application signed in as the owner of the demo service
// store, and a product tile found through the billing grid's search.
#pragma once

#include "TestBackend.h"
#include "WindowDriver.h"
#include "app/Application.h"

#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <memory>

namespace kiravo::test {

// Starts the application, sizes its window to 1366 × 768 and signs the owner in by typing, until the side
// menu shows Appointments (a failure is a failed QVERIFY of the calling test).
inline void startSignedIn(std::unique_ptr<QQmlApplicationEngine> &engine, QQuickWindow *&window, WindowDriver &drive)
{
    engine = kiravo::startApplication();
    QVERIFY(engine);
    window = kiravo::mainWindow(*engine);
    QVERIFY(window && QTest::qWaitForWindowExposed(window));
    drive.setWindow(window);
    window->showNormal();
    window->resize(QSize(1366, 768));
    QTRY_COMPARE(window->size(), QSize(1366, 768));
    QVERIFY(drive.typeInto(QStringLiteral("phoneField"), QString::fromLatin1(demo::kOwnerMobile)));
    QVERIFY(drive.typeInto(QStringLiteral("otpField"), TestBackend::devOtp()));
    QVERIFY(drive.waitFor(QStringLiteral("createSaleButton"), 30000));
    QVERIFY(drive.waitFor(QStringLiteral("menuRow_Appointments"), 30000));
    QTest::qWait(1500); // the menu is built again once the store's rights are in
}

// The grid's tile of `name`, found by typing `search` (a catalogue pull finishing lists its first page
// again, and the grid makes tiles beyond its view: searched again then).
inline QQuickItem *gridTile(WindowDriver &drive, WindowDriver &typist, const QString &name, const QString &search)
{
    QQuickItem *grid = drive.waitFor(QStringLiteral("productGrid"));
    if (!grid)
        return nullptr;
    QList<QQuickItem *> names;
    auto shown = [&] { return grid->property("count").toInt() <= 10 && !(names = textItems(grid, name)).isEmpty(); };
    typist.setWindow(grid->window());
    bool found = false;
    for (int attempt = 0; attempt < 3 && !found; ++attempt) {
        if (!typist.typeInto(QStringLiteral("cartSearchField"), search, {.enter = false, .clearFirst = true}))
            return nullptr;
        found = QTest::qWaitFor(shown, 10000);
    }
    if (!found)
        return nullptr;
    for (QQuickItem *p = names.first(); p; p = p->parentItem())
        if (p->objectName().startsWith(QLatin1String("productCard_")))
            return p;
    return nullptr;
}

} // namespace kiravo::test
