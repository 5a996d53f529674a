#pragma once
// The purchase pages and the screens' access to the one purchase controller.

#include "core/Navigator.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <vector>

class PurchaseController;

class PurchaseRoutes
{
public:
    static inline const QString kPurchaseCreate = QStringLiteral("/purchaseCreateScreen");
    static std::vector<RouteEntry> routes();
    // The one instance, registered (permanently) on first use; the registry keeps one already there.
    static PurchaseController *purchaseController();
};

// QML access: PurchaseScreens.purchaseController().
class PurchaseScreens : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    static PurchaseScreens *create(class QQmlEngine *, class QJSEngine *);
    Q_INVOKABLE QObject *purchaseController() const;

private:
    PurchaseScreens() = default;
};
