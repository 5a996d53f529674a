/*
 * Brings a window test to its starting point: startWindow() starts the application and settles the
 * window's size, then startSignedIn() types the credentials through the driver and waits for the
 * home screen.
 */
#include "SignIn.h"

#include "Waits.h"
#include "WindowDriver.h"
#include "app/Application.h"

#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QTest>

namespace kiravo::test {

void startWindow(std::unique_ptr<QQmlApplicationEngine> &engine, QQuickWindow *&window, WindowDriver &drive, QSize size)
{
    engine = kiravo::startApplication();
    QVERIFY(engine);
    window = kiravo::mainWindow(*engine);
    QVERIFY(window && QTest::qWaitForWindowExposed(window));
    drive.setWindow(window);
    // A maximised or full-screen window would not keep the size asked for, so it is made normal
    // before the resize.
    window->showNormal();
    window->resize(size);
    QTRY_COMPARE(window->size(), size);
}

void startSignedIn(std::unique_ptr<QQmlApplicationEngine> &engine, QQuickWindow *&window, WindowDriver &drive,
                   const SignIn &how)
{
    startWindow(engine, window, drive, how.size);
    // A failed QVERIFY in startWindow() returns only from that function, so the failure is looked
    // up here before the driver is used.
    if (QTest::currentTestFailed())
        return;
    const WindowDriver::Typing typing{.waitBeforeMs = how.typeRestMs};
    QVERIFY(drive.typeInto(QStringLiteral("phoneField"), how.mobile, typing));
    QVERIFY(drive.typeInto(QStringLiteral("otpField"), TestBackend::devOtp(), typing));
    if (!how.shows.isEmpty())
        QVERIFY(drive.waitFor(how.shows, 30000));
    if (!how.menuRow.isEmpty()) {
        QVERIFY(drive.waitFor(how.menuRow, 30000));
        QTest::qWait(1500); // the menu is built again once the store's rights are in
    }
}

} // namespace kiravo::test
