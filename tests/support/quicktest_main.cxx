/*
 * Runs the QML tests against the application's own composition and QML module.
 */
#include "app/Application.h"
#include "app/Composition.h"

#include <QQmlEngine>
#include <QtQuickTest>

class Setup : public QObject
{
    Q_OBJECT
public Q_SLOTS:
    // Quick Test calls this slot by name, once per test file, before that file loads.
    void qmlEngineAvailable(QQmlEngine *engine)
    {
        kiravo::composeApplication();
        kiravo::registerQmlModule();
        engine->addImportPath(QStringLiteral("qrc:/"));
    }
};

QUICK_TEST_MAIN_WITH_SETUP(kiravo_qml, Setup)
#include "quicktest_main.moc"
