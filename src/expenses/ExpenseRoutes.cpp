/*
 * Connects the expense and bank pages to the application: compose adds the routes and the shell
 * page and lends the store module a way to load bank accounts. Both controllers are made on first
 * request and then found again in the Registry, so routes, hook and QML all work on the same
 * instances.
 */
#include "expenses/ExpenseRoutes.h"

#include "core/Registry.h"
#include "core/Assembly.h"
#include "core/Modules.h"
#include "expenses/BankController.h"
#include "expenses/ExpenseController.h"
#include "shell/ShellRoutes.h"
#include "store/StoreHooks.h"

#include <QApplication>
#include <QQmlEngine>

namespace {
QUrl screen(const char *file) { return QUrl(QString::fromUtf8("qrc:/Kiravo/expenses/qml/") + QLatin1String(file)); }

} // namespace

void modules::expenses::compose(Assembly &a)
{
    a.addRoutes("expenses", ExpenseRoutes::routes());
    a.addShellPage("expenses", QStringLiteral("ExpenseHomeScreen"), screen("ExpenseHomeScreen.qml"));
    // The website payment card reads the store's accounts through the one bank controller.
    storeHooks().loadOwnerBanks = []() -> QCoro::Task<QVariantList> {
        BankController *bank = ExpenseRoutes::bankController();
        // The controller may be destroyed while the accounts load; the guard then turns the answer
        // into an empty list instead of a read through a dangling pointer.
        QPointer<BankController> guard(bank);
        co_await bank->getOwnerBanks();
        co_return guard ? guard->ownerBanksModel() : QVariantList();
    };
}

std::vector<RouteEntry> ExpenseRoutes::routes()
{
    // Makes sure the bank controller is registered; the three bank pages carry this step, the
    // expense home does not.
    auto bank = [] { bankController(); };
    return {
        {kExpenseHome, screen("ExpenseHomeScreen.qml"), {}, {}},
        {kBankDetails, screen("BankDetailsPage.qml"), bank, {}},
        {kBankDetailsPage, screen("BankDetailsPage.qml"), bank, {}},
        {kEditBankDetailsPage, screen("EditBankDetailsPage.qml"), bank, {}},
    };
}

ExpenseController *ExpenseRoutes::expenseController()
{
    if (auto *c = Registry::instance().tryFind<ExpenseController>())
        return c;
    return Registry::instance().put(std::make_unique<ExpenseController>(), true);
}

BankController *ExpenseRoutes::bankController()
{
    if (auto *c = Registry::instance().tryFind<BankController>())
        return c;
    return Registry::instance().put(std::make_unique<BankController>(), true);
}

ExpenseScreens *ExpenseScreens::create(QQmlEngine *, QJSEngine *)
{
    auto *s = new ExpenseScreens;
    QQmlEngine::setObjectOwnership(s, QQmlEngine::CppOwnership);
    static ExpenseScreens *keep = s;
    return keep;
}

QObject *ExpenseScreens::expenseController() const
{
    QObject *c = ExpenseRoutes::expenseController();
    // A parentless object returned from an invokable would otherwise belong to the QML engine,
    // whose garbage collector could delete the shared controller.
    QQmlEngine::setObjectOwnership(c, QQmlEngine::CppOwnership);
    return c;
}

QObject *ExpenseScreens::bankController() const
{
    QObject *c = ExpenseRoutes::bankController();
    // Same ownership rule as for the expense controller.
    QQmlEngine::setObjectOwnership(c, QQmlEngine::CppOwnership);
    return c;
}

bool ExpenseScreens::chartsAvailable() const { return qobject_cast<QApplication *>(QCoreApplication::instance()) != nullptr; }
