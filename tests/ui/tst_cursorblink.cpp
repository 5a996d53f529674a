// The text cursor at rest: it blinks while someone works at the window and stands still (drawn, not
// redrawn) once the window has been left alone; a key or a press starts the blinking again.

#include "ui/CursorBlink.h"

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStyleHints>
#include <QTest>

class CursorBlinkTest : public QObject
{
    Q_OBJECT
    QQmlEngine engine;
    std::unique_ptr<QQuickWindow> window;
    QQuickItem *field = nullptr;
    int frames = 0;

    int framesOver(int ms)
    {
        frames = 0;
        QTest::qWait(ms);
        return frames;
    }

private slots:
    void initTestCase()
    {
        QQmlComponent c(&engine);
        c.setData("import QtQuick\nWindow { width: 400; height: 120; visible: true\n"
                  "  TextInput { objectName: \"field\"; width: 300; height: 30; focus: true; text: \"Peanuts\" } }",
                  QUrl());
        window.reset(qobject_cast<QQuickWindow *>(c.create()));
        QVERIFY2(window, qPrintable(c.errorString()));
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        window->requestActivate();
        field = window->findChild<QQuickItem *>(QStringLiteral("field"));
        QVERIFY(field);
        field->forceActiveFocus();
        QTRY_VERIFY(field->hasActiveFocus());
        connect(window.get(), &QQuickWindow::frameSwapped, this, [this] { ++frames; });
    }

    void blinksAfterInputAndRestsWhenLeftAlone()
    {
        const int flash = QGuiApplication::styleHints()->cursorFlashTime();
        if (flash <= 0)
            QSKIP("this platform's text cursor does not blink");
        CursorBlink *blink = CursorBlink::install(1500);
        QVERIFY(blink);
        QVERIFY(CursorBlink::install(1500) == blink);
        QTest::keyClick(window.get(), Qt::Key_End);
        QVERIFY(blink->isBlinking());
        QVERIFY2(framesOver(1200) >= 2, "the cursor blinks while someone types");
        QTRY_VERIFY_WITH_TIMEOUT(!blink->isBlinking(), 3000);
        QTest::qWait(100);
        QCOMPARE(framesOver(2 * flash), 0); // at rest: nothing is redrawn
        QVERIFY(field->property("cursorVisible").toBool());
        // A key wakes it; the platform's flash time is back.
        QTest::keyClick(window.get(), Qt::Key_Home);
        QVERIFY(blink->isBlinking());
        QCOMPARE(QGuiApplication::styleHints()->cursorFlashTime(), flash);
        QVERIFY(framesOver(1200) >= 2);
        // So does a press.
        QTRY_VERIFY_WITH_TIMEOUT(!blink->isBlinking(), 3000);
        QTest::mouseClick(window.get(), Qt::LeftButton, {}, QPoint(20, 10));
        QVERIFY(blink->isBlinking());
    }
};

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    CursorBlinkTest t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_cursorblink.moc"
