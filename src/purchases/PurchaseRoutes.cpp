/*
 * Adds the purchase pages to the shell and hands out the purchase controllers to C++ and QML.
 * PurchaseScreens forwards to PurchaseRoutes, which asks the registry first and builds a
 * controller only when none is there.
 */
#include "purchases/PurchaseRoutes.h"

#include "core/Assembly.h"
#include "core/Modules.h"
#include "core/Registry.h"
#include "contacts/ContactsBook.h"
#include "purchases/PurchaseAIController.h"
#include "purchases/PurchaseController.h"

#include <QQmlEngine>

namespace {
QUrl screen(const char *file) { return QUrl(QString::fromUtf8("qrc:/Kiravo/purchases/qml/") + QLatin1String(file)); }
} // namespace

void modules::purchases::compose(Assembly &a)
{
    a.addShellPage("purchases", QStringLiteral("PurchaseHomeScreen"), screen("PurchaseHomeScreen.qml"));
    a.addShellPage("purchases", QStringLiteral("PurchaseAIScreen"), screen("PurchaseAIScreen.qml"));
}

PurchaseController *PurchaseRoutes::purchaseController()
{
    if (auto *c = Registry::instance().tryFind<PurchaseController>())
        return c;
    // Reached only when no controller was registered, so the lookup below starts once for each
    // instance built here.
    PurchaseController *c = Registry::instance().put(std::make_unique<PurchaseController>(), true);
    // A purchase an earlier run left in doubt is looked up when the purchases are first opened.
    QCoro::connect(c->resolveStoredDoubts(), c, [] {});
    return c;
}

PurchaseAIController *PurchaseRoutes::purchaseAIController()
{
    if (auto *c = Registry::instance().tryFind<PurchaseAIController>())
        return c;
    // Called for their side effect: the suppliers and the purchase controller are set up before
    // the bill reader is constructed.
    ContactsBook::suppliers();
    purchaseController();
    return Registry::instance().put(std::make_unique<PurchaseAIController>(), true);
}

PurchaseScreens *PurchaseScreens::create(QQmlEngine *, QJSEngine *)
{
    auto *s = new PurchaseScreens;
    QQmlEngine::setObjectOwnership(s, QQmlEngine::CppOwnership);
    static PurchaseScreens *keep = s;
    return keep;
}

QObject *PurchaseScreens::purchaseController() const
{
    QObject *c = PurchaseRoutes::purchaseController();
    // QML may take ownership of a parentless object returned from an invokable and garbage-collect
    // it while the registry still refers to it. Marking it C++-owned prevents that.
    QQmlEngine::setObjectOwnership(c, QQmlEngine::CppOwnership);
    return c;
}

QObject *PurchaseScreens::purchaseAIController() const
{
    QObject *c = PurchaseRoutes::purchaseAIController();
    QQmlEngine::setObjectOwnership(c, QQmlEngine::CppOwnership);
    return c;
}
