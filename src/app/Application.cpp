#include "app/Application.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>

extern void qml_register_types_Kiravo();

namespace kiravo {

void registerQmlModule()
{
    static bool done = false;
    if (!done) {
        qml_register_types_Kiravo();
        done = true;
    }
}

int runApplication(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    registerQmlModule();
    QQmlApplicationEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    engine.load(QUrl(QStringLiteral("qrc:/Kiravo/app/qml/Main.qml")));
    if (engine.rootObjects().isEmpty())
        return 1;
    return app.exec();
}

} // namespace kiravo
