/*
 * Connects the table feature to the application: it registers its services, adds its routes and
 * shell pages and gives QML access to its controllers. Both routes name bindTables, which makes
 * sure the controllers exist. compose also fills the staff picker's hook, through which a picked
 * member reaches TableWrites.
 */
#include "tables/TablesModule.h"

#include "auth/UserController.h"
#include "core/Assembly.h"
#include "core/Modules.h"
#include "core/Registry.h"
#include "tables/TableBoard.h"
#include "tables/TableCategories.h"
#include "tables/TableForms.h"
#include "tables/TableService.h"
#include "tables/TableWrites.h"

#include <QQmlEngine>

namespace {
QUrl screen(const char *file) { return QUrl(QString::fromUtf8("qrc:/Kiravo/tables/qml/") + QLatin1String(file)); }

QObject *owned(QObject *o)
{
    // QML may take over a parentless QObject returned by an invokable call and garbage-collect it.
    // These objects are kept by the C++ side, so the ownership is stated outright.
    QQmlEngine::setObjectOwnership(o, QQmlEngine::CppOwnership);
    return o;
}
} // namespace

void modules::tables::registerControllers()
{
    // The tables and their writes, which the screens bind to.
    TableService::instance();
    TableWrites::instance();
}

void modules::tables::compose(Assembly &a)
{
    a.addRoutes("tables", TableRoutes::routes());
    a.addShellPage("tables", QStringLiteral("CartTableScreenGridView"), screen("CartTableScreenGridView.qml"));
    a.addShellPage("tables", QStringLiteral("StoreTablesScreen"), screen("StoreTablesScreen.qml"));
    // The staff picker of a running table assigns the picked member to it.
    UserController::pickTargets().assignTable = [](QVariant table, qint64 staffId) -> QCoro::Task<> {
        const std::optional<BulkTables> t = TableBoard::tableFrom(table);
        // A value that can't be read as a table ends the pick without a request.
        if (!t)
            co_return;
        TableWrites *writes = TableWrites::instance();
        // Must come before assignTable, which reads the staff id from this property when it builds
        // its body.
        writes->setSelectedStaffId(int(staffId));
        co_await writes->assignTable(*t);
    };
}

std::vector<RouteEntry> TableRoutes::routes()
{
    return {
        {kCartTableScreen, screen("CartTableScreenGridView.qml"), &TableRoutes::bindTables, {}},
        {kStoreTables, screen("StoreTablesScreen.qml"), &TableRoutes::bindTables, {}},
    };
}

void TableRoutes::bindTables()
{
    Registry &r = Registry::instance();
    // Both routes may run this repeatedly, so a controller already registered is kept along with
    // its state.
    if (!r.isRegistered<UserController>())
        r.put(std::make_unique<UserController>(), true);
    modules::tables::registerControllers();
    categories();
    TableBoard::instance();
    TableForms::instance();
}

TableCategoryController *TableRoutes::categories()
{
    if (auto *c = Registry::instance().tryFind<TableCategoryController>())
        return c;
    return Registry::instance().put(std::make_unique<TableCategoryController>(), true);
}

TableScreens *TableScreens::create(QQmlEngine *, QJSEngine *)
{
    // One object serves every call. Without C++ ownership the engine would delete the singleton
    // with itself and leave this static pointer dangling.
    static TableScreens *keep = new TableScreens;
    QQmlEngine::setObjectOwnership(keep, QQmlEngine::CppOwnership);
    return keep;
}

QObject *TableScreens::board() const { return owned(TableBoard::instance()); }
QObject *TableScreens::categories() const { return owned(TableRoutes::categories()); }
QObject *TableScreens::forms() const { return owned(TableForms::instance()); }
QUrl TableScreens::page(const QString &name) const { return Assembly::instance().shellPage(name); }
