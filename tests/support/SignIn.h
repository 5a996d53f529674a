#pragma once
// A window test's start: the application started as main() does, its window shown at a size and handed to
// the driver, and a person signed in by typing the phone number and the one-time password.

#include "TestBackend.h"

#include <QSize>
#include <QString>

#include <memory>

class QQmlApplicationEngine;
class QQuickWindow;

namespace kiravo::test {

class WindowDriver;

struct SignIn
{
    QSize size{1366, 768};                                    // the window's size (shown normal first)
    QString mobile = QString::fromLatin1(demo::kOwnerMobile); // who signs in
    QString shows = QStringLiteral("createSaleButton");       // what the home screen shows once in ("": none)
    // A side-menu row to wait for besides ("": none), then a rest: the menu is built again once the store's
    // rights are in.
    QString menuRow;
    int typeRestMs = 0; // a rest between a sign-in field showing and the click into it
};

// Starts the application as main() does, hands its window to `drive` once exposed, and shows it normal at
// `size`. A failure is a failed check of the calling test.
void startWindow(std::unique_ptr<QQmlApplicationEngine> &engine, QQuickWindow *&window, WindowDriver &drive,
                 QSize size = {1366, 768});

// startWindow(), then signs in as `how` says, until the home screen (and the menu row) shows. A failure is a
// failed check of the calling test: follow either with `if (QTest::currentTestFailed()) return;` where more
// comes after it.
void startSignedIn(std::unique_ptr<QQmlApplicationEngine> &engine, QQuickWindow *&window, WindowDriver &drive,
                   const SignIn &how = {});

} // namespace kiravo::test
