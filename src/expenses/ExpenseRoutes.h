#pragma once
// The expense and bank-account pages, and the screens' access to their controllers.

#include "core/Navigator.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <vector>

class ExpenseController;
class BankController;

class ExpenseRoutes
{
public:
    static inline const QString kExpenseHome = QStringLiteral("/expenseHomeScreen");
    static inline const QString kBankDetails = QStringLiteral("/bankDetails");
    static inline const QString kBankDetailsPage = QStringLiteral("/bankDetailsPage");
    static inline const QString kEditBankDetailsPage = QStringLiteral("/editBankDetailsPage");
    static std::vector<RouteEntry> routes();
    // The one instance of each, registered (permanently) on first use.
    static ExpenseController *expenseController();
    static BankController *bankController();
};

// QML access: ExpenseScreens.expenseController(), ExpenseScreens.bankController().
class ExpenseScreens : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    static ExpenseScreens *create(class QQmlEngine *, class QJSEngine *);
    Q_INVOKABLE QObject *expenseController() const;
    Q_INVOKABLE QObject *bankController() const;
    // Charts need the widgets application; without it the insights show no charts.
    Q_INVOKABLE bool chartsAvailable() const;

private:
    ExpenseScreens() = default;
};
