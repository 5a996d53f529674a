#pragma once
// The restaurant-table pages and the screens' access to their controllers.

#include "core/Navigator.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <vector>

class TableBoard;
class TableCategoryController;
class TableForms;

class TableRoutes
{
public:
    static inline const QString kCartTableScreen = QStringLiteral("/cartTableScreen");
    static inline const QString kStoreTables = QStringLiteral("/storeTables");
    static std::vector<RouteEntry> routes();
    // The controllers the table screens work on, registered (permanently) when missing.
    static void bindTables();
    static TableCategoryController *categories();
};

// QML access: TableScreens.board(), TableScreens.categories(), TableScreens.forms().
class TableScreens : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    static TableScreens *create(class QQmlEngine *, class QJSEngine *);
    Q_INVOKABLE QObject *board() const;
    Q_INVOKABLE QObject *categories() const;
    Q_INVOKABLE QObject *forms() const;
    // The page a shell registered under `name` ("" when none).
    Q_INVOKABLE QUrl page(const QString &name) const;

private:
    TableScreens() = default;
};
