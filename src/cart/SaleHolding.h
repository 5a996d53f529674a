#pragma once
// Parking the sale in progress and bringing a parked cart back (a service): the count of parked
// carts the selected store sees, the parked cart the sale came from, and the report of the last restore
// ("Partial Restore" / "Restore Failed"). The stored list is `HeldCarts`. The cart module registers it with
// the sale; QML binds to it (`Registry.get("SaleHolding")`).
//
// It reads and writes the sale through its owners (`Sale`, `SalePayment`, `CustomerForm`) and runs the line
// changes through `Sale::actions()`.

#include "cart/HoldCart.h"
#include "core/Property.h"

#include <QCoroTask>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

class CustomerForm;
class Sale;
class SalePayment;

class SaleHolding : public QObject
{
    Q_OBJECT
    // The parked carts the selected store sees, as last counted.
    KV_PROPERTY(int, holdCartCount, setHoldCartCount, 0)
    // The parked cart the sale was restored from ("" when none): it goes once the sale is ordered.
    KV_PROPERTY(QString, restoredHoldCartId, setRestoredHoldCartId, {})

public:
    SaleHolding(std::shared_ptr<Sale> sale, std::shared_ptr<SalePayment> payment,
                std::shared_ptr<CustomerForm> customer, QObject *parent = nullptr);

    // The registered service (nullptr before the cart module is up).
    static SaleHolding *current();

    // The parked carts the selected store may see (its own and those held without a store).
    QList<HoldCart> heldCarts() const;
    // Counts them again (and shows the count).
    int getHoldCartCount();
    // The sale as a parked cart keeps it.
    HoldCart heldFormOfCart(std::optional<QString> name = std::nullopt) const;
    // Parks the sale and empties the cart; the cart stays as it is when nothing could be parked.
    QCoro::Task<> holdCurrentCart(std::optional<QString> name = std::nullopt);
    // Removes the carts held longer than a cart lives; how many went.
    int cleanupExpiredCarts();
    static int getCartDaysUntilExpiration(const QDateTime &createdAt);
    QCoro::Task<> deleteHeldCartById(QString id);
    QCoro::Task<> deleteMultipleHeldCarts(QStringList ids);
    // This store's carts and those without a store; other stores keep theirs.
    QCoro::Task<> deleteAllHeldCarts();
    void updateHeldCartName(const QString &id, const QString &name);
    // Empties the cart and brings the parked cart `id` back.
    QCoro::Task<> restoreHeldCartById(QString id);
    // Brings a parked cart's fields and lines into the sale; what could not come back is reported.
    QCoro::Task<> restoreCart(HoldCart c);
    // "" after a full restore, else the report's title and text.
    QString lastRestoreReport() const { return m_lastRestoreReport; }

Q_SIGNALS:
    // A restore that skipped lines: "Partial Restore" or "Restore Failed" (`failed`), the counts, the issues.
    void restoreReportRequested(const QString &title, const QString &summary, const QStringList &issues, bool failed);

private:
    std::shared_ptr<Sale> m_sale;
    std::shared_ptr<SalePayment> m_payment;
    std::shared_ptr<CustomerForm> m_customer;
    QString m_lastRestoreReport;
};
