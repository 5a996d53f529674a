#pragma once
// The two shells' routes, the permission-denied route, and the table of pages the shells show by name.
// A feature adds its page in its compose function (core/Modules.h):
//   a.addShellPage("catalog", QStringLiteral("ProductList"), QUrl("qrc:/Kiravo/catalog/qml/ProductList.qml"));
// A page name without an entry shows the empty placeholder page.

#include "core/Navigator.h"

#include <QObject>
#include <QUrl>
#include <QtQml/qqmlregistration.h>
#include <vector>

class ShellPages : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    static ShellPages &instance();
    static ShellPages *create(class QQmlEngine *, class QJSEngine *);
    // The page's component, or an empty address for a page not built yet.
    Q_INVOKABLE static QUrl url(const QString &name);

private:
    ShellPages() = default;
};

class ShellRoutes
{
public:
    static inline const QString kPhoneScreen = QStringLiteral("/phoneScreen");
    static std::vector<RouteEntry> routes();
    // The shells' controllers: registered when absent.
    static void bindShell();
};
