// A window holding one popup under test, for the dialog tables' fixture rows.
#pragma once

#include "app/Application.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QTest>

#include <memory>

namespace kiravo::test {

// An 800 × 600 window (id root; properties `popup`, the popup, and `answer`, a text the QML may set) holding
// `beside` and then `popup`, whose first "{" gets the id thePopup (and modal: true when asked); shown,
// exposed and activated. Null with `error` set when it cannot be made. The engine must outlive the window.
inline std::unique_ptr<QQuickWindow> popupFixture(QQmlEngine &engine, QString popup, const QString &beside, bool modal,
                                                  QString &error)
{
    kiravo::registerQmlModule();
    engine.addImportPath(QStringLiteral("qrc:/"));
    QQmlComponent component(&engine);
    popup.replace(popup.indexOf(u'{'), 1, modal ? QStringLiteral("{ id: thePopup; modal: true; ") : QStringLiteral("{ id: thePopup; "));
    component.setData(("import QtQuick\nimport QtQuick.Controls\nimport Kiravo\n"
                       "Window { id: root; width: 800; height: 600; visible: true\n"
                       "  property var popup: thePopup\n  property string answer: \"\"\n"
                       + beside + "  " + popup + " }").toUtf8(),
                      QUrl(QStringLiteral("fixture.qml")));
    std::unique_ptr<QQuickWindow> window(qobject_cast<QQuickWindow *>(component.create()));
    if (!window) {
        error = component.errorString();
        return nullptr;
    }
    if (!QTest::qWaitForWindowExposed(window.get())) {
        error = QStringLiteral("the fixture window was not exposed");
        return nullptr;
    }
    window->requestActivate();
    return window;
}

} // namespace kiravo::test
