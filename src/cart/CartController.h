#pragma once
// The counter's engine: it makes the sale's services (cart/Sale, SalePayment, SaleTable, TableSale,
// OrderSubmission, SaleHolding, SaleLoyalty and the customer form), registers them beside itself, wires them to
// each other and to the store (its charges, the loyalty switch and look-up, the customer suggestions), and
// does the whole sale's operations they ask of it (`SaleActions`). QML and C++ bind to the services
// themselves (`Registry.get("Sale")`, `Sale::current()`, ...); the engine repeats none of their names.

#include "billing/DiscountModels.h"
#include "cart/Sale.h"
#include "cart/SaleActions.h"
#include "core/Seam.h"

#include <QCoroTask>
#include <QObject>
#include <QStringList>
#include <memory>
#include <optional>

class CustomerForm;
class OrderSubmission;
class SaleHolding;
class SaleLoyalty;
class SalePayment;
class SaleTable;
class TableSale;

class CartController : public QObject, public SaleActions
{
    Q_OBJECT

public:
    // What the sale reads of other features, filled by the composition root.
    struct Hooks
    {
        // The store's charge definitions, read anew each time (a failed read raises).
        Seam<QCoro::Task<Json>(QString storeId)> storeCharges{"Cart.storeCharges"};
        // The customer search's suggestions, cleared with the sale.
        Seam<void()> clearCustomerSuggestions{"Cart.clearCustomerSuggestions"};
        // The invoice settings' loyalty switch and the loyalty discount's look-up.
        Seam<bool()> loyaltyEnabled{"Cart.loyaltyEnabled"};
        Seam<QCoro::Task<std::optional<GetDiscount>>(QString mobile, double amount)> loyaltyLookUp{
            "Cart.loyaltyLookUp"};
        // The customer types the cart settings chose (empty: none chosen, the master list applies).
        Seam<QStringList()> customerTypes{"Cart.customerTypes"};
    };
    static Hooks &hooks();

    explicit CartController(QObject *parent = nullptr);
    ~CartController() override;

    // Registers the process-wide instance (first registration wins).
    static void ensureRegistered();

    // The registry's hooks: the services are registered and dropped with the engine.
    void onInit();
    void onClose();

    // The services the engine made (each lives as long as the engine).
    Sale *sale() const { return m_sale.get(); }
    SalePayment *payment() const { return m_payment.get(); }
    SaleTable *table() const { return m_table.get(); }
    CustomerForm *customerForm() const { return m_customer.get(); }
    TableSale *tableSale() const { return m_tableSale.get(); }
    OrderSubmission *submission() const { return m_submission.get(); }
    SaleHolding *holding() const { return m_holding.get(); }
    SaleLoyalty *loyalty() const { return m_loyalty.get(); }

private:
    // ---- SaleActions: the whole sale's operations the services ask of the engine ----------------------
    void loadCustomerTypesFromSettings() override;
    QCoro::Task<bool> switchOrderToTableDineIn(bool needToMakeTablePending, qint64 orderId, qint64 tableId,
                                               qint64 tableNo) override;
    void clearCartItems() override;
    QCoro::Task<> recalculateCartForPriceCategory() override;
    void enableOrdering() override;
    QCoro::Task<> recomputeTotals(std::optional<double> collected) override;
    double preTaxItemTotal() const override;
    QString restoredHeldCart() const override;
    QCoro::Task<> dropRestoredHeldCart(QString id) override;
    HoldCart heldFormOfSale() const override;
    QCoro::Task<> restoreHeldForm(HoldCart cart) override;
    void recountHeldCarts() override;
    QSet<qint64> ticketDoubtRows() const override;
    QCoro::Task<std::optional<orderreconcile::Result>> lookUpTicket(Json body, QDateTime sentAt,
                                                                    QSet<qint64> known) override;
    QCoro::Task<> reloadTickets() override;
    QCoro::Task<> applyAutoCharges() override;
    QCoro::Task<> calculateGrandTotal(std::optional<double> collected = std::nullopt) override;
    QCoro::Task<> setCartItems(QList<Product> products) override;
    OrderBodySale bodySale() const override;

    std::shared_ptr<CustomerForm> m_customer;
    std::shared_ptr<Sale> m_sale;
    std::shared_ptr<SalePayment> m_payment;
    std::shared_ptr<SaleTable> m_table;
    std::shared_ptr<OrderSubmission> m_submission;
    std::shared_ptr<SaleLoyalty> m_loyalty;
    std::shared_ptr<TableSale> m_tableSale;
    std::shared_ptr<SaleHolding> m_holding;
};
