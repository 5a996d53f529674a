/*
 * Loads the gallery page into a QML engine, grabs its window to a picture, then walks the dialog
 * names the page itself offers and grabs the window again with each one open. The test reaches the
 * page through the root window's QML members: dialogNames, current, openDialog and closeDialogs.
 * Each round has to end with current null again, or the next round's wait on it would pass at once
 * on the dialog before.
 */
#include "app/Composition.h"
#include "Render.h"
#include "app/Application.h"

#include <QApplication>
#include <QMetaObject>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QtTest>

namespace {
// Canvas items paint one frame after they first show: let a few frames go by before a grab.
bool waitFrames(QQuickWindow *window, int frames = 3)
{
    QSignalSpy swapped(window, &QQuickWindow::frameSwapped);
    for (int i = 0; i < frames; ++i) {
        // An idle scene draws nothing by itself, so each round asks for a frame; otherwise the
        // wait would run its full 2 seconds.
        window->update();
        if (!swapped.wait(2000))
            return false;
    }
    return true;
}
} // namespace

// Renders the controls gallery and each shared dialog to PNGs for a look.
class GalleryTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void rendersEveryControlAndDialog()
    {
        kiravo::registerQmlModule();
        QQmlApplicationEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/"));
        engine.load(QUrl(QStringLiteral("qrc:/Kiravo/ui/qml/Gallery.qml")));
        QVERIFY(!engine.rootObjects().isEmpty());
        auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().first());
        QVERIFY(window);
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QVERIFY(waitFrames(window));
        QVERIFY(!kiravo::test::renderToPng(window, "ui-gallery").isEmpty());

        const QStringList names = window->property("dialogNames").toStringList();
        QVERIFY(names.size() >= 10);
        for (const QString &name : names) {
            QMetaObject::invokeMethod(window, "openDialog", Q_ARG(QVariant, name));
            // If current stays null the wait times out, and the message tells which dialog it was.
            QTRY_VERIFY2(!window->property("current").isNull(), qPrintable(name));
            auto *dialog = window->property("current").value<QObject *>();
            QVERIFY(dialog);
            // A Qt Quick popup reports opened only after its enter transition, so the picture does
            // not catch it half faded in.
            QTRY_VERIFY2(dialog->property("opened").toBool(), qPrintable(name));
            QVERIFY(waitFrames(window));
            QVERIFY(!kiravo::test::renderToPng(window, "ui-gallery-" + name).isEmpty());
            QMetaObject::invokeMethod(window, "closeDialogs");
            QTRY_VERIFY2(window->property("current").isNull(), qPrintable(name));
        }
    }
};

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    kiravo::composeApplication();
    GalleryTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_gallery.moc"
