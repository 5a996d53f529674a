#include "Render.h"
#include "TestEnv.h"
#include "TestMain.h"
#include "app/Application.h"
#include "app/DeviceIdentity.h"
#include "core/Navigator.h"
#include "core/Preferences.h"
#include "net/SessionManager.h"

#include <QApplication>
#include <QDirIterator>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTemporaryDir>

class WindowTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void opensMaximisedOnSplash()
    {
        kiravo::initializeServices();
        auto engine = kiravo::createMainWindow();
        QVERIFY(engine);
        QQuickWindow *window = kiravo::mainWindow(*engine);
        QVERIFY(window);
        QVERIFY(!window->isVisible());
        kiravo::showMainWindow(window);
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QCOMPARE(window->title(), QStringLiteral("Kiravo"));
        QCOMPARE(window->windowStates() & Qt::WindowMaximized, Qt::WindowMaximized);
        QCOMPARE(Navigator::instance().stackNames(), QStringList{"/splashScreen"});
        auto *splash = window->findChild<QQuickItem *>("splashScreen");
        QVERIFY(splash);
        QTRY_VERIFY(splash->isVisible());

        // The device identity is written after the first frame.
        QTRY_VERIFY(Preferences::shared().contains("DEVICE_TOKEN"));
        const QString id = SessionManager().getDeviceId().value_or("<none>");
        QCOMPARE(SessionManager().getDeviceToken().value_or(""), "Windows_" + id);

        const QString png = kiravo::test::renderToPng(window, "main-window-splash");
        QVERIFY2(!png.isEmpty(), "the window could not be grabbed");
    }
};

// Every QML file of the module compiles (QML is not compiled ahead of time in test builds).
class QmlFilesTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void everyFileCompiles()
    {
        kiravo::registerQmlModule();
        QQmlEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/"));
        int count = 0;
        QDirIterator it(QStringLiteral(":/Kiravo"), {QStringLiteral("*.qml")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            QQmlComponent component(&engine, QUrl(QStringLiteral("qrc") + path));
            QVERIFY2(!component.isError(), qPrintable(path + ": " + component.errorString()));
            ++count;
        }
        QVERIFY(count >= 2);
    }
};

class DeviceIdentityTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void cleanup() { device::setDeviceInfoReader(nullptr); }

    void savesIdAndToken_data()
    {
        QTest::addColumn<QString>("id");
        QTest::newRow("machine id") << "4c4c4544-0031";
        QTest::newRow("no machine id") << "";
    }
    void savesIdAndToken()
    {
        QFETCH(QString, id);
        device::setDeviceInfoReader([id] { return device::InfoMap{{"computerName", "till-1"}, {"deviceId", id}}; });
        device::initPlatformState();
        SessionManager s;
        QCOMPARE(s.getDeviceId().value_or("<none>"), id);
        QCOMPARE(s.getDeviceToken().value_or("<none>"), "Windows_" + id);
    }

    void platformErrorSavesNothing()
    {
        Preferences::shared().remove("DEVICE_ID");
        Preferences::shared().remove("DEVICE_TOKEN");
        device::setDeviceInfoReader([]() -> device::InfoMap { throw std::runtime_error("access denied"); });
        device::initPlatformState();
        QVERIFY(!Preferences::shared().contains("DEVICE_ID"));
        QVERIFY(!Preferences::shared().contains("DEVICE_TOKEN"));
    }

    void realReaderGivesTwentyFiveValues()
    {
        const auto info = device::readDeviceInfo();
        QCOMPARE(info.size(), 25);
        QCOMPARE(info.first().first, QStringLiteral("numberOfCores"));
        QCOMPARE(info.last().first, QStringLiteral("deviceId"));
    }
};

int main(int argc, char **argv)
{
    kiravo::test::isolateHome();
    QApplication app(argc, argv);
    QApplication::setOrganizationName("Kiravo");
    QApplication::setApplicationName("Kiravo");
    return kiravo::test::runAll<QmlFilesTest, WindowTest, DeviceIdentityTest>(argc, argv);
}
#include "tst_app.moc"
