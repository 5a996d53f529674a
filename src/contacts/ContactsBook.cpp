/*
 * Adds the contacts route and shell page to the application and hands QML the shared controllers.
 * Each accessor puts its controller in the Registry and marks the result as C++ owned, so QML's
 * garbage collector cannot delete an object that others still use.
 */
#include "contacts/ContactsBook.h"

#include "contacts/CustomerController.h"
#include "contacts/SupplierController.h"
#include "core/Registry.h"
#include "core/Assembly.h"
#include "core/Modules.h"
#include "shell/ShellRoutes.h"
#include "ui/DateRangeController.h"

#include <QQmlEngine>

namespace {
QUrl screen(const char *file) { return QUrl(QStringLiteral("qrc:/Kiravo/contacts/qml/") + QLatin1String(file)); }
} // namespace

void modules::contacts::compose(Assembly &a)
{
    a.addRoutes("contacts", ContactsBook::routes());
    a.addShellPage("contacts", QStringLiteral("ContactBottom"), screen("ContactBottom.qml"));
}

ContactsBook &ContactsBook::instance()
{
    // Allocated once and never deleted, so no destructor runs for it at exit.
    static ContactsBook *book = new ContactsBook;
    return *book;
}

ContactsBook *ContactsBook::create(QQmlEngine *, QJSEngine *)
{
    // The engine would otherwise own the singleton it gets from here and delete it at shutdown,
    // leaving instance() with a dangling pointer.
    QQmlEngine::setObjectOwnership(&instance(), QQmlEngine::CppOwnership);
    return &instance();
}

CustomerController *ContactsBook::customers()
{
    CustomerController *c = Registry::instance().put(std::make_unique<CustomerController>(), true);
    QQmlEngine::setObjectOwnership(c, QQmlEngine::CppOwnership);
    return c;
}

SupplierController *ContactsBook::suppliers()
{
    // The period comes first: the supplier controller reads it when it is registered.
    dateRange();
    SupplierController *s = Registry::instance().put(std::make_unique<SupplierController>());
    QQmlEngine::setObjectOwnership(s, QQmlEngine::CppOwnership);
    return s;
}

QObject *ContactsBook::dateRange()
{
    DateRangeController *d = Registry::instance().put(std::make_unique<DateRangeController>(), true);
    QQmlEngine::setObjectOwnership(d, QQmlEngine::CppOwnership);
    return d;
}

std::vector<RouteEntry> ContactsBook::routes()
{
    return {{kContactsRoute, screen("ContactsListScreen.qml"), {}, {}}};
}
