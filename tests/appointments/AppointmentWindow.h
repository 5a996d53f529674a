// What the appointment window tests share: the application signed in as the owner of the demo service
// store until the side menu shows Appointments, and a product tile found through the billing grid's search.
#pragma once

#include "SignIn.h"
#include "TestBackend.h"
#include "WindowDriver.h"
#include "app/Application.h"

#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <memory>

namespace kiravo::test {

// The owner signed in until the side menu shows Appointments.
inline const SignIn kAppointmentsSignIn{.menuRow = QStringLiteral("menuRow_Appointments")};

// The grid's tile of `name`, found by typing `search` (a catalogue pull finishing lists its first page
// again, and the grid makes tiles beyond its view: searched again then).
inline QQuickItem *gridTile(WindowDriver &drive, WindowDriver &typist, const QString &name, const QString &search)
{
    QQuickItem *grid = drive.waitFor(QStringLiteral("productGrid"));
    if (!grid)
        return nullptr;
    QQuickItem *card = nullptr;
    auto shown = [&] {
        if (grid->property("count").toInt() > 10)
            return false;
        for (QQuickItem *label : textItems(grid, name))
            if ((card = rowCard(label, QStringLiteral("productCard_"))))
                return true;
        return false;
    };
    typist.setWindow(grid->window());
    bool found = false;
    for (int attempt = 0; attempt < 3 && !found; ++attempt) {
        if (!typist.typeInto(QStringLiteral("cartSearchField"), search, {.enter = false, .clearFirst = true}))
            return nullptr;
        found = QTest::qWaitFor(shown, 10000);
    }
    return found ? card : nullptr;
}

// A tap on a product card's name (the face draws it from its top left; its price and pencil answer
// elsewhere), or on a text item's middle.
inline bool tapCardName(WindowDriver &drive, QQuickItem *shown)
{
    if (!shown || !shown->property("priceRect").isValid())
        return shown && drive.click(shown);
    QTest::mouseClick(drive.window(), Qt::LeftButton, {}, shown->mapToScene(QPointF(20, 12)).toPoint());
    return true;
}

} // namespace kiravo::test
