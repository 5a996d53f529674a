#pragma once
// The purchase shell pages and the screens' access to the one purchase controller.

#include <QObject>
#include <QtQml/qqmlregistration.h>

class PurchaseController;
class PurchaseAIController;

class PurchaseRoutes
{
public:
    // The one instance, registered (permanently) on first use; the registry keeps one already there.
    static PurchaseController *purchaseController();
    // The bill reader's one instance, registered (permanently) on first use with the supplier and purchase
    // controllers it works with.
    static PurchaseAIController *purchaseAIController();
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
    Q_INVOKABLE QObject *purchaseAIController() const;

private:
    PurchaseScreens() = default;
};
